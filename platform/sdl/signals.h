// The termination requests a desktop program receives as signals: SIGTERM
// (a session or a process manager ending it), SIGINT (Ctrl+C in its
// terminal) and SIGHUP (its terminal gone). Each is taken as the close box:
// the host sees it through a flag and a descriptor it can wait on, and ends
// the program in order. Should the program still be running a short grace
// period later (stuck in a call that waits on the display), the signal's
// default action ends it, so a request to end is never ignored.
#pragma once

// Takes SIGTERM, SIGINT and SIGHUP from now on (once per process; later
// calls change nothing). `graceMs` is how long the program has to end in
// order after the first request.
void CatchTerminationSignals(int graceMs = 700);
// True once a termination signal has arrived since the last call; clears it.
bool TakeTerminationRequest();
// A descriptor that becomes readable when a termination signal arrives, to
// wait on beside the display connection; -1 before CatchTerminationSignals.
int TerminationFd();
