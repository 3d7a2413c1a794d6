// Lists a "Справка" menu with two actions, and adds that menu to a bar.
const Entry kTable[] = {
    M(u"Справка"), A(u"AAbout"), A(u"AHomeSite"),
};
void addTo(QMenuBar *bar) { bar->addMenu(u"Справка"_s); }
