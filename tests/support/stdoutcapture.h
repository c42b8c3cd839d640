#pragma once
// Catches what the code under test writes to the process's standard output.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_pFile = std::tmpfile();
        m_nSaved = dup(STDOUT_FILENO);
        if (m_pFile && m_nSaved >= 0)
            dup2(fileno(m_pFile), STDOUT_FILENO);
    }
    ~StdoutCapture() { Restore(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture; the lines written so far, without line ends.
    QStringList Lines()
    {
        Restore();
        return m_lines;
    }

    // The lines written so far, while the capture goes on. The file offset that
    // the writers share is left where it is.
    QStringList Peek()
    {
        if (m_nSaved < 0 || !m_pFile)
            return m_lines;
        std::fflush(stdout);
        QByteArray abyText;
        char achBuf[4096];
        off_t nOffset = 0;
        ssize_t n = 0;
        while ((n = pread(fileno(m_pFile), achBuf, sizeof(achBuf), nOffset)) > 0)
        {
            abyText.append(achBuf, static_cast<int>(n));
            nOffset += n;
        }
        return QString::fromLocal8Bit(abyText).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void Restore()
    {
        if (m_nSaved < 0)
            return;
        std::fflush(stdout);
        dup2(m_nSaved, STDOUT_FILENO);
        close(m_nSaved);
        m_nSaved = -1;
        QByteArray abyText;
        if (m_pFile)
        {
            std::rewind(m_pFile);
            char achBuf[4096];
            size_t n = 0;
            while ((n = std::fread(achBuf, 1, sizeof(achBuf), m_pFile)) > 0)
                abyText.append(achBuf, static_cast<int>(n));
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        m_lines = QString::fromLocal8Bit(abyText).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::FILE* m_pFile = nullptr;
    int m_nSaved = -1;
    QStringList m_lines;
};
