#include "app/endsignals.h"

// Windows ends a program at logout or shutdown through the session-end messages, which Qt
// turns into the application's own quit; there are no signals to catch.
EndSignals::EndSignals(QObject* parent) : QObject(parent) {}
EndSignals::~EndSignals() = default;
