#pragma once

namespace testsupport {

// Shuts down this process's TCP sockets whose local port is `localPort` and, when
// `remotePort` is not -1, whose peer port is `remotePort`. The server library owns those
// sockets and closes them itself; shutting them down ends a connection without an answer and
// wakes connections idling in keep-alive.
void shutdownServerSockets(int localPort, int remotePort = -1);

}  // namespace testsupport
