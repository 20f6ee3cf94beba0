#pragma once
// Whole messages over a local stream socket.
#include <QByteArray>

namespace vimble {

// Sends all of data. A peer that has gone makes it return false, never raise
// SIGPIPE; on a non-blocking socket (or one with a send timeout) it waits up
// to a second each time the socket is full.
bool send_all(int fd, const QByteArray& data);

// Reads exactly size bytes; false at the end of the stream, on an error or
// when a receive timeout set on the socket runs out.
bool receive_exactly(int fd, char* data, qsizetype size);

}  // namespace vimble
