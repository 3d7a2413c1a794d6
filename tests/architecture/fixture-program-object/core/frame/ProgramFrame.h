/*
 * Declares ProgramFrame, a QObject subclass, after including the Program header.
 */
#include "core/frame/Program.h"

class ProgramFrame : public QObject
{
};
