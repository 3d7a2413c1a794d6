// The order desk reaching into the upload: forbidden.
#include "publishing/upload/UploadPlan.h"
