#pragma once
// The text rules of the internet object that need no network: joining and completing server
// addresses, the first line of a redirection file, the test for an HTML page delivered in place
// of a text file, decoding of server answers and the local form of a Last-Modified stamp.
// Pure functions, so that the readers of server answers can be tested and fuzzed alone.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace InternetText {
// Joins address parts: empty parts are passed over, every part is lower-cased, and a "/" is put
// between two parts only when neither has one at the joint. No slash is ever removed.
QString MakeURL(const QStringList& parts);
// A full address from a value read in a server file: unchanged with a ":" anywhere, "http:" in
// front of "//...", "http://" in front of "www...." (any case), else joined to homepage. With
// https (the addresses came from a chain or a home page on https) such a value gets "https:", so
// that a server file cannot step a secure chain down to plain HTTP without saying so.
QString CompleteURL(const QString& text, const QString& homepage, bool https = false);
// The text before the first CR; without one, before the first LF; then before the first NUL.
QString FirstLine(const QString& text);
// True when an answer that should be a text file starts like an HTML page ("<html", "<head",
// "<body" after leading blanks, or a declaration "<!").
bool IsHtmlPage(const QString& text);
// Text of a server answer: line by line UTF-8 when valid, else CP1252.
QString DecodeAnswer(const QByteArray& bytes);
// A UTC stamp as local text "dd.mm.yyyy hh:mm:ss", converted with the zone rules of the stamp's
// own date. An invalid stamp (no Last-Modified) gives "30.12.1899 00:00:00".
QString LastModifiedToLocal(const QDateTime& utc);
// True when text reads as a number in the German format: digits that dots may group, an
// optional "," with decimals, an optional sign, blanks around ("5.1.203" counts, an address not).
bool IsGermanNumber(const QString& text);
// The leading number of text as a decimal reading ("203abc" 203, "1.6" 2), rounded to a whole
// number; 0 when text does not start with one.
long LeadingNumber(const QString& text);
// Splits a version text "major[.minor[.revision]]" into the parts it gives; parts it leaves out
// keep their values, and an empty text changes none.
void SplitVersion(const QString& text, long& major, long& minor, long& revision);
// The last part of an address or path ("/" and "\" both count).
QString LastPart(const QString& text);
// True when name can be used as a file name as it is: not empty, not "." or "..", no path
// separator, no control character, no blank at either end.
bool IsPlainFileName(const QString& name);
// The only schemes the internet object opens.
bool IsWebScheme(const QUrl& url);
}  // namespace InternetText
