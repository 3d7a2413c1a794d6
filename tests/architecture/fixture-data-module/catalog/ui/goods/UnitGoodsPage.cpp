// A window reading the shop from the global data module: what the layout forbids.
void load()
{
    const auto db = DMMain->Database();
}
