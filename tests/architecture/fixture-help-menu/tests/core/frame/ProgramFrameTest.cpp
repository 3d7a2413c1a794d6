// Test that builds a QMenu titled "Справка" directly.
TEST(ProgramFrame, HelpMenu)
{
    auto *menu = new QMenu(u"Справка"_s);
}
