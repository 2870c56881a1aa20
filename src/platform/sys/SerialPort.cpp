/*
 * Turns the byte stream of a serial device into text packets. open() applies the settings and
 * drops what an earlier session left; from then on Qt's readyRead signal drives receive(), which
 * gathers bytes in m_buffer, cuts out each complete packet and gives it to OnPacket or, when that
 * is unset, to the m_packets queue. readPacket() takes from that queue and reads the port itself
 * while it waits. Opening, closing and an unplugged device all pass through setOpen(), which
 * reports a change of state once.
 */
#include "platform/sys/SerialPort.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace sys {

namespace {

// A device that never ends a packet does not fill the memory: past this the text is dropped.
constexpr qsizetype kMaxPending = 64 * 1024;

} // namespace

QString SerialPort::DeviceName(const QString& stored)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
#ifdef Q_OS_WIN
    return stored;
#else
    // COM names count from 1 and ttyS devices from 0, so "com3" captures "3" and becomes ttyS2.
    // COM0, COM01 and numbers of more than three digits fail the pattern and come back as written.
    const QRegularExpressionMatch m = com.match(stored.trimmed());
    if (!m.hasMatch())
        return stored;
    return QStringLiteral("ttyS%1").arg(m.captured(1).toInt() - 1);
#endif
}

SerialPort::SerialPort(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::receive);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A device unplugged while open: the port is gone, the light goes off.
        if (error == QSerialPort::ResourceError && m_port.isOpen()) {
            m_error = m_port.errorString();
            m_port.close();
            setOpen(false);
        }
    });
}

SerialPort::~SerialPort()
{
    OnOpenChange = nullptr; // the owner may already be half destroyed
    m_port.close();
}

bool SerialPort::open()
{
    close();
    m_error.clear();
    m_buffer.clear();
    m_packets.clear();
    m_port.setPortName(DeviceName(m_settings.portName));
    if (!m_port.open(QIODevice::ReadOnly)) {
        m_error = m_port.errorString();
        return false;
    }
    // The chain stops at the first refused setting, so the errorString() kept below tells of that
    // one. It follows the opening because modem lines can be set only on an open port.
    const bool configured = m_port.setBaudRate(m_settings.baudRate) &&
                            m_port.setDataBits(m_settings.dataBits) && m_port.setParity(m_settings.parity) &&
                            m_port.setStopBits(m_settings.stopBits) &&
                            m_port.setFlowControl(m_settings.flowControl) &&
                            setModemLine(m_settings.dataTerminalReady, &QSerialPort::setDataTerminalReady) &&
                            setModemLine(m_settings.requestToSend, &QSerialPort::setRequestToSend);
    if (!configured) {
        m_error = m_port.errorString();
        m_port.close();
        return false;
    }
    setOpen(true);
    return true;
}

bool SerialPort::setModemLine(const std::optional<bool>& state, bool (QSerialPort::*set)(bool))
{
    if (!state || (m_port.*set)(*state))
        return true;
    // A device without modem lines (a pseudo-terminal, some adapters) has none to raise or drop.
    if (m_port.error() == QSerialPort::UnsupportedOperationError) {
        m_port.clearError();
        return true;
    }
    return false;
}

void SerialPort::close()
{
    if (m_port.isOpen())
        m_port.close();
    setOpen(false);
}

bool SerialPort::isOpen() const
{
    return m_port.isOpen();
}

void SerialPort::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    if (OnOpenChange)
        OnOpenChange(open);
}

void SerialPort::receive()
{
    m_buffer += m_port.readAll();
    if (m_stop.isEmpty())
        return;
    for (;;) {
        qsizetype begin = 0;
        if (!m_start.isEmpty()) {
            const qsizetype start = m_buffer.indexOf(m_start);
            if (start < 0) {
                // Only what may be the first bytes of a start string is kept.
                m_buffer = m_buffer.right(m_start.size() - 1);
                break;
            }
            m_buffer.remove(0, start);
            begin = m_start.size();
        }
        const qsizetype end = m_buffer.indexOf(m_stop, begin);
        if (end < 0)
            break;
        // When the start string occurs again before the stop, the last one counts: with start "<"
        // and stop ">", "<12<345>" gives "345". Searching back from `end` minus the start's length
        // keeps the match wholly before the stop.
        if (!m_start.isEmpty())
            begin = m_buffer.lastIndexOf(m_start, end - m_start.size()) + m_start.size();
        // Readers send ASCII; Latin-1 keeps any other byte as one character.
        const QString packet = QString::fromLatin1(m_buffer.mid(begin, end - begin));
        // Taken out before the callback runs, so a handler that leads back into receive() does not
        // meet the same packet again.
        m_buffer.remove(0, end + m_stop.size());
        if (OnPacket)
            OnPacket(packet);
        else
            m_packets.push_back(packet);
    }
    if (m_buffer.size() > kMaxPending)
        m_buffer = m_buffer.right(std::max(m_start.size(), m_stop.size()));
}

std::optional<QString> SerialPort::readPacket(int timeoutMs)
{
    // One deadline covers the whole call, so bytes that complete no packet do not extend the wait.
    // A timeout of zero or less returns only what is already queued.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_packets.empty() && m_port.isOpen()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (m_port.bytesAvailable() > 0 || m_port.waitForReadyRead(int(left)))
            receive();
    }
    if (m_packets.empty())
        return std::nullopt;
    QString packet = m_packets.front();
    m_packets.pop_front();
    return packet;
}

} // namespace sys
