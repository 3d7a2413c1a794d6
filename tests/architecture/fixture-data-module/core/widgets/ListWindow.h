// Named in a comment only, still named: the shop comes as a handle, not from DMMain.
