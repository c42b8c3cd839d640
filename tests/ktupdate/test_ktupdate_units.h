// Tests of the update library's parts that need no server.
#pragma once

#include <QObject>

// Declares a Qt Test class whose private slots run as test cases in the order they stand here. A
// slot ending in _data is no test of its own: Qt Test calls it just before the slot named without
// that ending, which then runs once for each row it added.
class TestKtUpdateUnits : public QObject
{
    Q_OBJECT

private slots:
    void runloopPostsInlineOnItsOwnThread();
    void runloopStartStopRules();
    void runloopRefusesTasksOnceStopped();
    void runloopTimers();
    void runloopKeepsPostingOrder();

    void urlParser_data();
    void urlParser();
    void urlParserQueryPairs();

    void growBufferGuards();
    void queryEncoding();
    void timeoutsClampedToOneSecond();

    void md5MatchesIndependentDigest();
    void md5DigestForm_data();
    void md5DigestForm();

    void documentMatching_data();
    void documentMatching();
    void documentResultPairs();
    void packageAddress_data();
    void packageAddress();
    void documentTooManyPairs();

    void interfaceBeforeInit();
    void interfaceInitRules();
    void interfaceServerList();
    void interfaceStatusTexts();
    void logLinesBounded();
    void serverTextPrintable_data();
    void serverTextPrintable();
};
