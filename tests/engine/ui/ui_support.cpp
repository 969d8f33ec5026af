/*
 * Registers the event log component so templates can create it by name.
 */
#include "ui_fixture.h"

using testing_support::UiEventLog;
BEDLAM_REGISTER_COMPONENT(UiEventLog);
