#pragma once
// A serial device that sends text in packets ended by a stop string, such as an optical
// bar-code reader ending each code with CR LF, or framed by a start and a stop string, such as a
// cheque reader's CMC-7 line. Packets arrive as events on the user-interface thread, or one at a
// time through readPacket().
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace sys {

struct SerialSettings
{
    QString portName; // "COM2", "ttyS1", "/dev/ttyUSB0" ... (see SerialPort::DeviceName)
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
    // The modem lines raised or dropped once open; unset: as the device opens them.
    std::optional<bool> dataTerminalReady;
    std::optional<bool> requestToSend;

    bool operator==(const SerialSettings&) const = default;
};

class SerialPort : public QObject
{
    Q_OBJECT

public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    void setSettings(const SerialSettings& settings) { m_settings = settings; }
    const SerialSettings& settings() const { return m_settings; }
    // Each packet is the text received before the stop string, without it. With a start string
    // too, the packet is the text between the two: bytes before a start or between a stop and
    // the next start are dropped, and a start again before the stop begins the packet anew.
    void setStopString(const QByteArray& stop) { m_stop = stop; }
    void setStartString(const QByteArray& start) { m_start = start; }
    QByteArray stopString() const { return m_stop; }
    QByteArray startString() const { return m_start; }

    // The device a stored port name opens: "COMn" (as the suite stores it, any case) the n-th
    // serial device of the system, ttyS(n-1) here; any other name as written.
    static QString DeviceName(const QString& stored);

    // Opens with the current settings; false with errorString() when the port is missing,
    // in use or refuses a setting. An open port is closed first.
    bool open();
    void close();
    bool isOpen() const;
    QString errorString() const { return m_error; }

    // The next packet, waiting at most `timeoutMs`; nothing when none arrived in time.
    std::optional<QString> readPacket(int timeoutMs);

    // With OnPacket set, every packet goes there as it arrives; otherwise packets wait for
    // readPacket(). OnOpenChange tells whether the port is open (the reader's light).
    std::function<void(const QString&)> OnPacket;
    std::function<void(bool)> OnOpenChange;

private:
    void receive();
    void setOpen(bool open);
    bool setModemLine(const std::optional<bool>& state, bool (QSerialPort::*set)(bool));

    QSerialPort m_port;
    SerialSettings m_settings;
    QByteArray m_stop = "\r\n";
    QByteArray m_start;
    QByteArray m_buffer;
    std::deque<QString> m_packets;
    QString m_error;
    bool m_open = false;
};

} // namespace sys
