#pragma once
// A pseudo-terminal pair standing in for a serial device: the test writes on the master side what
// the device would send, and the code under test opens the slave side as its port.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device the port opens; empty when the system gave no pair.
    QString slave() const { return m_slave; }
    void send(const QByteArray& bytes) const
    {
        ASSERT_EQ(::write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

private:
    int m_master = -1;
    QString m_slave;
};
