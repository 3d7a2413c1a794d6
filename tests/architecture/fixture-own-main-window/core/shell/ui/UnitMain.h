// Vendbase's main window, beside the small programs' own.
#pragma once
