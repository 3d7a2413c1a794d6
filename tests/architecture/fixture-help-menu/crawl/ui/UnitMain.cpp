void TFMain::buildMenus()
{
    // The frame adds the "Справка" menu; addMenu(u"Справка") is its job.
    m_frame->addHelpMenu(help);
    m_manual->setToolTip(u"Справка"_s);
}
