#pragma once
// The rows of the Input page's three status tables (video signal, audio signal,
// input-specific) and of the matching rows of its report section, built from one
// reading of the signal reports. A table keeps at least its initial number of rows;
// the report lists only the rows that have a name.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct VideoSignalStatus;
struct AudioSignalStatus;
struct InputSpecificStatus;

class InputStatusRows
{

public:
    // The rows as a table shows them: names and values in step.
    struct Table
    {
        QStringList names;
        QStringList values;
        int nRowCount = 0; // rows the table keeps, at least as many as names
    };

    // The tables' names at construction: video 8 rows, audio 6, input-specific 26.
    static QStringList InitialVideoNames();
    static QStringList InitialAudioNames();
    static QStringList InitialInputSpecificNames();

    static Table VideoTable(const VideoSignalStatus& video);
    static Table AudioTable(const AudioSignalStatus& audio);
    static Table InputSpecificTable(const VideoSignalStatus& video, const InputSpecificStatus& specific);

    // The report rows under the three sub-titles, as HTML.
    static QString VideoReportRows(const VideoSignalStatus& video);
    static QString AudioReportRows(const VideoSignalStatus& video, const AudioSignalStatus& audio);
    static QString InputSpecificReportRows(const VideoSignalStatus& video,
                                           const InputSpecificStatus& specific);

private:
    // One row: the index of its name in the row name table and its value.
    using Rows = std::vector<std::pair<int, QString>>;
    static Rows VideoRows(const VideoSignalStatus& video, bool bReport);
    static Rows AudioRows(const AudioSignalStatus& audio);
    static Rows SpecificRows(const VideoSignalStatus& video, const InputSpecificStatus& specific,
                             bool bReport);
    static Table ToTable(const Rows& rows, int nMinRows);
    static QString ToReport(const Rows& rows);
};
