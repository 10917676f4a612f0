// A scripted switcher that answers the status queries the way the switcher does.
#include "AnsweringPeer.h"

// Passes the bytes that scripted receives to answer(), which cuts them into commands and sends
// back what answerTo() makes of each. The routes start as (output - 1) % 8 + 1, so outputs 1 to 8
// show their own number and output 9 shows input 1. A new client clears the buffer, or half a
// command from the last connection would be joined to its first one.
AnsweringPeer::AnsweringPeer(QObject* parent) : QObject(parent)
{
    for (int output = 1; output <= 9; ++output)
        video.insert(output, (output - 1) % 8 + 1);
    connect(&scripted, &ScriptedPeer::bytesReceived, this, &AnsweringPeer::answer);
    connect(&scripted, &ScriptedPeer::clientConnected, this, [this] { partial.clear(); });
}

bool AnsweringPeer::listen(const QString& host, quint16 port)
{
    // Kept because the reply to netInfo reports the address that the peer listens on.
    address = host;
    return scripted.listen(host, port);
}

void AnsweringPeer::setModel(const QString& text)
{
    model = text;
}

void AnsweringPeer::setMac(const QString& text)
{
    mac = text;
}

void AnsweringPeer::setVideoSource(int output, int source)
{
    // Shows from the next status reply on; nothing is sent to the client by itself.
    video.insert(output, source);
}

// Counts how often the command's text occurs in the bytes recorded by scripted. Whether it was
// answered plays no part.
int AnsweringPeer::received(const QString& command) const
{
    return int(scripted.received().count(command.toLatin1()));
}

void AnsweringPeer::answer(const QByteArray& bytes)
{
    // TCP does not keep message borders. "{param=ver" followed by "sion}{param=status}" gives no
    // command at first and then two.
    partial.append(bytes);
    int end = -1;
    while ((end = partial.indexOf('}')) >= 0) {
        const QString command = QString::fromLatin1(partial.left(end + 1));
        // Removed before the check for silence, so an unanswered command does not stay in the
        // buffer and hold up the loop.
        partial.remove(0, end + 1);
        if (silent || unanswered.contains(command))
            continue;
        const QByteArray reply = answerTo(command);
        // An unknown command gets no reply.
        if (!reply.isEmpty())
            scripted.send(reply);
    }
}

// Commands must match exactly; even a line break left in front of the brace makes one unknown.
QByteArray AnsweringPeer::answerTo(const QString& command) const
{
    if (command == QLatin1String("{param=version}"))
        return QStringLiteral("{\"type\":\"%1\",\"MCU\":\"V1.3.0\",\"FPGA\":\"V2.1.4\"}\r\n")
            .arg(model)
            .toLatin1();
    if (command == QLatin1String("{param=status}")) {
        QStringList routes;
        // Gives "video1":1 up to "video9":1 from the starting routes, joined into the first of
        // three objects, each on its own line.
        for (auto it = video.cbegin(); it != video.cend(); ++it)
            routes.append(QStringLiteral("\"video%1\":%2").arg(it.key()).arg(it.value()));
        return QStringLiteral("{%1,\"mode\":6}\r\n{\"audio1\":1}\r\n{\"IR1\":1}\r\n")
            .arg(routes.join(QLatin1Char(',')))
            .toLatin1();
    }
    // The program takes one pair of quotes off every reply with the letters "in" in it.
    if (command == QLatin1String("{param=inputinfo}"))
        return QByteArray("{\"input-1\":\"\"true\"\",\"input-2\":\"\"false\"\"}\r\n");
    // The out1 line does not contain "in", so its value carries a single pair of quotes.
    if (command == QLatin1String("{param=resolution}"))
        return QByteArray("{\"in1\":\"\"1920x1080\"\"}\r\n{\"out1\":\"1920x1080x60Hz\"}\r\n");
    if (command == QLatin1String("{param=netInfo}"))
        return QStringLiteral("{\"ip\":\"%1\",\"gateway\":\"127.0.0.254\",\"subnet\":\"255.255.255.0\","
                              "\"mac\":\"%2\"}\r\n")
            .arg(address, mac)
            .toLatin1();
    return QByteArray();
}
