// Package downloads through the library: resumption, digest checks, what stays on disk after
// each outcome, against nginx and scripted servers.
#pragma once

#include "tests/support/testservers.h"

#include <QObject>
#include <memory>

// Exercises package downloads over HTTP with Qt Test, which calls the private slots by itself in
// the order they are declared. initTestCase runs once before the tests, init before each test
// function or data row, and cleanupTestCase once at the end. A slot ending in _data fills the
// table whose rows drive the slot of the same name without the suffix. Url dereferences m_http, so
// the server object must exist before a test builds an address.
class TestKtUpdateDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void wholeFile_data();
    void wholeFile();
    void resumeFromPartialFile();
    void noResumeTruncates();
    void serverIgnoringRangeRestarts();
    void wrongRangeIsRefused();
    void wrongRangeNeverJoinsThePart_data();
    void wrongRangeNeverJoinsThePart();
    void digestMismatchNeverTakesFinalName();
    void digestOfWrongForm_data();
    void digestOfWrongForm();
    void notFoundKeepsExistingFile();
    void earlyCloseKeepsPartForResume();
    void slowBodyReportsProgress();
    void symlinkDestinations();
    void unwritableDestination();
    void writeErrorIsReported();
    void stopsAtTwoGiB_data();
    void stopsAtTwoGiB();
    void otherProtocolsRefused();
    void callbackMayQueryAndClose();
    void emptyWholeAnswerToRange_data();
    void emptyWholeAnswerToRange();
    void busyDestinationRefused();
    void failureBeforeBodyLeavesNoTempFile_data();
    void failureBeforeBodyLeavesNoTempFile();

private:
    std::string Url(const std::string& path) const { return m_http->BaseUrl() + path; }
    std::unique_ptr<ktutest::NginxServer> m_http;
    std::string m_package;
    std::string m_md5;
    std::string m_dir;
};
