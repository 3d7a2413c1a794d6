// Vendbase's data module.
class TDMMain;
extern TDMMain *DMMain;
