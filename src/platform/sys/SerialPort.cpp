#include "platform/sys/SerialPort.h"

#include <QDeadlineTimer>

namespace sys {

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
    m_port.setPortName(m_settings.portName);
    if (!m_port.open(QIODevice::ReadOnly)) {
        m_error = m_port.errorString();
        return false;
    }
    const bool configured = m_port.setBaudRate(m_settings.baudRate) &&
                            m_port.setDataBits(m_settings.dataBits) && m_port.setParity(m_settings.parity) &&
                            m_port.setStopBits(m_settings.stopBits) &&
                            m_port.setFlowControl(m_settings.flowControl);
    if (!configured) {
        m_error = m_port.errorString();
        m_port.close();
        return false;
    }
    setOpen(true);
    return true;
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
    for (qsizetype end = m_buffer.indexOf(m_stop); end >= 0; end = m_buffer.indexOf(m_stop)) {
        // Readers send ASCII; Latin-1 keeps any other byte as one character.
        const QString packet = QString::fromLatin1(m_buffer.left(end));
        m_buffer.remove(0, end + m_stop.size());
        if (OnPacket)
            OnPacket(packet);
        else
            m_packets.push_back(packet);
    }
}

std::optional<QString> SerialPort::readPacket(int timeoutMs)
{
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
