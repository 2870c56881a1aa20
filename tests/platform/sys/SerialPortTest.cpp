/*
 * Drives sys::SerialPort through a pseudo-terminal: the tests send bytes at one end and take
 * packets at the other, either by asking with readPacket or through OnPacket. They cover packets
 * ended by CR LF, packets framed by a start and a stop string, a port that cannot be opened, and
 * the mapping of COM names. Bytes that do not yet complete a packet stay in the port between
 * calls, so the order of sends and reads matters.
 */
#include "PseudoTerminal.h"

#include "platform/sys/SerialPort.h"

#include <QTest>
#include <gtest/gtest.h>

using Pty = PseudoTerminal;

TEST(SerialPort, ReadsCodesEndedByCrLf)
{
    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    sys::SerialPort port;
    QList<bool> lights;
    // Set before open(), so that the opening is recorded too; the list must end as one true and
    // one false.
    port.OnOpenChange = [&](bool open) { lights << open; };
    sys::SerialSettings settings;
    settings.portName = pty.slave();
    settings.baudRate = 19200;
    settings.stopBits = QSerialPort::TwoStop; // a pty takes no parity nor 7 data bits
    port.setSettings(settings);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    EXPECT_TRUE(port.isOpen());

    // Two codes in one transmission, then one split across writes, with blanks kept.
    pty.send("23790000000000000000000000000000000000000000\r\n  8360000\r\n 12");
    EXPECT_EQ(port.readPacket(2000), QString("23790000000000000000000000000000000000000000"));
    EXPECT_EQ(port.readPacket(2000), QString("  8360000"));
    // Only " 12" is waiting, without its ending, so the read gives up after 100 ms. The bytes are
    // kept: "34", CR and LF later complete " 1234".
    EXPECT_EQ(port.readPacket(100), std::nullopt);
    pty.send("34\r");
    EXPECT_EQ(port.readPacket(100), std::nullopt); // CR alone does not end a packet
    pty.send("\n");
    EXPECT_EQ(port.readPacket(2000), QString(" 1234"));

    // As events, the way a window receives them.
    QStringList packets;
    port.OnPacket = [&](const QString& packet) { packets << packet; };
    pty.send("111\r\n222\r\n");
    // qWaitFor keeps the event loop running, which the port needs to deliver its data. One send
    // with two codes must give two calls.
    EXPECT_TRUE(QTest::qWaitFor([&] { return packets.size() == 2; }, 3000));
    EXPECT_EQ(packets, QStringList({"111", "222"}));

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(lights, QList<bool>({true, false}));
}

TEST(SerialPort, MissingPortDoesNotOpen)
{
    sys::SerialPort port;
    bool lit = false;
    port.OnOpenChange = [&](bool open) { lit = open; };
    sys::SerialSettings settings;
    settings.portName = "/dev/ttyNaoExiste99";
    port.setSettings(settings);
    EXPECT_FALSE(port.open());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(lit);
    EXPECT_FALSE(port.errorString().isEmpty());
    // Reading from a port that never opened gives no packet rather than a failure.
    EXPECT_EQ(port.readPacket(50), std::nullopt);
}

TEST(SerialPort, FramedPacketsAreTheTextBetweenTheStartAndTheStopString)
{
    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    sys::SerialPort port;
    port.setStartString(QByteArray("\x02<"));
    port.setStopString(QByteArray(":\x03"));
    sys::SerialSettings settings;
    settings.portName = pty.slave();
    settings.baudRate = 2400;
    // A reader's modem lines are dropped once open.
    settings.dataTerminalReady = false;
    settings.requestToSend = false;
    port.setSettings(settings);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();

    // One case: the separate writes in envios and the packet texts they must give, without the
    // frame.
    struct Caso
    {
        const char* nome;
        QList<QByteArray> envios;
        QStringList pacotes;
    };
    // In the first case the "<" within the code starts nothing, since a start also needs the \x02
    // before it. Its literal is cut before "fim" because f is a hex digit and would be read as
    // part of \x03. The flood is 18 x 4000 = 72000 bytes with no frame, after which a proper
    // packet must still be found.
    const Caso casos[] = {
        {"noise around two packets dropped",
         {QByteArray("lixo\x02<23704567<0180004525>800001234569:\x03\r\n\x02<111:\x03"
                     "fim")},
         {"23704567<0180004525>800001234569", "111"}},
        {"a slow reader's packet in pieces, the frame split too",
         {QByteArray("\x02"), QByteArray("<12"), QByteArray("3:"), QByteArray("\x03")},
         {"123"}},
        {"a start again before the stop begins anew", {QByteArray("\x02<abc\x02<def:\x03")}, {"def"}},
        {"a stop without its start is noise", {QByteArray("99:\x03\x02<7:\x03")}, {"7"}},
        {"a flood without frames is forgotten",
         QList<QByteArray>(18, QByteArray(4000, '8')) << QByteArray("\x02<5:\x03"),
         {"5"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList lidos;
        for (const QByteArray& envio : c.envios) {
            pty.send(envio);
            // Read what came so far, as the event loop would; the terminal's buffer is small.
            if (auto pacote = port.readPacket(20))
                lidos << *pacote;
        }
        // Fetches what the short reads above did not. A read that times out ends the loop, so a
        // missing packet shows up in the comparison instead of waiting forever.
        while (lidos.size() < c.pacotes.size())
            if (auto pacote = port.readPacket(2000))
                lidos << *pacote;
            else
                break;
        EXPECT_EQ(lidos, c.pacotes);
        // Nothing may be left over, also because the next case uses the same port.
        EXPECT_EQ(port.readPacket(50), std::nullopt);
    }
}

TEST(SerialPort, ACOMPortNameOpensTheNthSerialDevice)
{
    // COM followed by n becomes ttyS with n - 1, in capitals or not: COM10 gives ttyS9. COM0 has
    // no device before it and COM2x is not a number, so both come back unchanged, as do names of
    // other forms.
    const std::pair<const char*, const char*> casos[] = {
        {"COM1", "ttyS0"},      {"com2", "ttyS1"},  {"COM10", "ttyS9"},
        {"COM0", "COM0"},       {"COM2x", "COM2x"}, {"/dev/pts/3", "/dev/pts/3"},
        {"ttyUSB0", "ttyUSB0"},
    };
    for (const auto& [guardado, dispositivo] : casos)
        EXPECT_EQ(sys::SerialPort::DeviceName(QLatin1String(guardado)), QLatin1String(dispositivo))
            << guardado;
}
