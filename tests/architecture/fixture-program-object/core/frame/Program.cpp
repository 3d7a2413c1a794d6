/*
 * The Program constructor creates its request channel from policy, passing the program itself as
 * the second argument.
 */
#include "core/channel/RequestChannel.h"
#include "core/widgets/UnitAbout.h"

Program::Program() : m_channel(new channel::RequestChannel(policy, this)) {}
