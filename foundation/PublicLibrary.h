#pragma once
// Standards shared through the public library of the central database: the upload of one standard
// of the open program under a customer, a PCB kind and an item, the copy of one standard from one
// set of standard tables into another (the download, and the standards windows that copy between
// programs), and the download of one item into the open program.
//
// The upload is one transaction on the central database: every row of the standard is written, or,
// at the first failure, nothing (the library and the local standard stay as they were, and the user
// is told). The library id is allocated inside that transaction under a write lock, so two
// stations uploading at once get different ids. A replaced standard's window and picture rows go in
// the same transaction; learned pictures are keyed by the library standard id as well, so no
// picture is read from a row of a standard that was replaced. User-interface thread, except that a
// test may upload from another thread on its own connection and tables.

#include <QByteArray>
#include <QString>

#include <functional>

class Bitmap24;
class TClientDataSet;
class TdsStandardD;
class TdsStandardImg;
class TdsStandardM;

namespace PublicLibrary {

// Every row of source (those take accepts, when given) appended to target, field by field by name;
// a value the target's field does not take leaves that field empty. With datesFromText a date-time
// field also takes a library date given as text ("yyyy/mm/dd", or a server's date-time text) as its
// day number. The source's position is kept; nothing is done when either table is closed.
void CopyRowsByName(TClientDataSet &source, TClientDataSet &target, bool datesFromText,
                    const std::function<bool(TClientDataSet &)> &take = {});

// Names of the temporary tables of the download; a source or destination of these names is the
// public-library copy.
inline const QString kPubLicStandardM = QStringLiteral("PubLicStandardM");
inline const QString kPubLicStandardD = QStringLiteral("PubLicStandardD");
inline const QString kPubLicStandardImg = QStringLiteral("PubLicStandardImg");

// Upload of standard standardId of stdM/stdD/stdImg under customerNo, pcbKind and item (the
// standard's own item when empty); withLearned also sends the learned pictures. On success
// standardId holds the library id and the local standard is marked public. False when the standard
// is not there, the user declines to replace an existing one (S3349) or a statement failed (S3012
// is shown, nothing written, the local standard unchanged). Works on the central library
// connection unless told another.
bool UploadStandardsToHqm(TdsStandardM &stdM, TdsStandardD &stdD, bool withLearned, const QString &item,
                          int &standardId, const QString &customerNo, const QString &pcbKind,
                          TdsStandardImg &stdImg, const QString &connectionName = QString());

// Copy of standard standardId of the source tables into the destination tables under a new id
// (returned in standardId). mode 1: learned pictures from the ImgD pictures of the source image
// rows; 2: from the central PubStandardDImg rows of the same library standard; otherwise from the
// source's picture caches, or cut from the standard picture when the source is the public-library
// copy. newItem, when not empty, replaces the item; picture, when given and not empty, replaces
// the standard picture. False when the standard is not in the source.
bool ImportPublicStandard(TdsStandardM &srcM, TdsStandardD &srcD, const QString &newItem, int mode,
                          const Bitmap24 *picture, int &standardId, TdsStandardImg &dstImg,
                          TdsStandardD &dstD, TdsStandardM &dstM, TdsStandardImg &srcImg);

// Download of the library standard of item (pubM/pubD: the library window's PubStandardM and
// PubStandardD rows of that customer and PCB kind) into the open program's standard tables. An
// item the program already has (compared without regard to case) is refused with S3057. True when
// the standard was imported (S1498 shown).
bool ImportPublicStandardItem(TClientDataSet &pubM, TClientDataSet &pubD, const QString &item,
                              const QString &pcbKind, const QString &customerNo);

} // namespace PublicLibrary
