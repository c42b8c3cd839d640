#pragma once
// The colour formats the colour-format editor knows, in the order it offers them:
// each FOURCC with its display name.

#include <QVector>
#include <cstdint>
#include <string>

class FourccTable
{
public:
    FourccTable();

    // "UNKN" for a code not in the table.
    std::string GetName(uint32_t u32Fourcc) const;
    // The letters "UNKN" as a code for a name not in the table.
    uint32_t GetFourcc(const std::string& strName) const;
    QVector<std::string> GetNames() const;

private:
    struct Entry
    {
        uint32_t u32Fourcc;
        std::string strName;
    };
    QVector<Entry> m_entries;
};
