// Keep-alive and user timeout through the platform's socket options.
#include "SocketLiveness.h"

#include <QAbstractSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

#ifdef Q_OS_WIN
using Handle = SOCKET;
#else
using Handle = int;
#endif

// Winsock declares the value as const char*, POSIX as const void*; the cast suits both.
bool setOption(Handle handle, int level, int name, int value)
{
    return ::setsockopt(handle, level, name, reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

} // namespace

bool SocketLiveness::apply(QAbstractSocket& socket, const Options& options)
{
    // Turns probing on; the idle, interval and count values below only tune it.
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr descriptor = socket.socketDescriptor();
    // No native socket exists yet or any more, so there is nothing to set options on.
    if (descriptor == -1)
        return false;
    const Handle handle = Handle(descriptor);
    bool ok = true;
#if defined(TCP_KEEPIDLE)
    // The call stands before "&& ok" so that it is made even after an earlier option failed.
    ok = setOption(handle, IPPROTO_TCP, TCP_KEEPIDLE, options.idleSeconds) && ok;
#elif defined(TCP_KEEPALIVE)
    // The name macOS gives the idle time, also in seconds.
    ok = setOption(handle, IPPROTO_TCP, TCP_KEEPALIVE, options.idleSeconds) && ok;
#endif
#if defined(TCP_KEEPINTVL)
    ok = setOption(handle, IPPROTO_TCP, TCP_KEEPINTVL, options.intervalSeconds) && ok;
#endif
#if defined(TCP_KEEPCNT)
    ok = setOption(handle, IPPROTO_TCP, TCP_KEEPCNT, options.probeCount) && ok;
#endif
#if defined(TCP_USER_TIMEOUT)
    ok = setOption(handle, IPPROTO_TCP, TCP_USER_TIMEOUT, options.userTimeoutMs) && ok;
#elif defined(TCP_MAXRT)
    // Whole seconds on Windows.
    ok = setOption(handle, IPPROTO_TCP, TCP_MAXRT, options.userTimeoutMs / 1000) && ok;
#endif
    // False if any attempted option was refused; options the platform headers do not define are
    // skipped and do not count.
    return ok;
}
