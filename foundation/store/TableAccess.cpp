/*
 * Converts single table fields to and from C++ values, with one overload per value type. The Get
 * and Set templates check the table's state and look up all the fields first, then call these
 * overloads field by field, so the code here can rely on an existing field. Only the two picture
 * reads can return false; Get still reads the remaining fields and then returns false itself.
 */
#include "foundation/store/TableAccess.h"

#include "foundation/core/Rounding.h"
#include "vision/PictureCodecs.h"

namespace table_access {

bool Read(const TField &field, int &out)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    out = field.DataType() == ftFloat ? RoundHalfEven(field.AsFloat()) : field.AsInteger();
    return true;
}

bool Read(const TField &field, double &out)
{
    out = field.AsFloat();
    return true;
}

bool Read(const TField &field, QString &out)
{
    out = field.AsString();
    return true;
}

bool Read(const TField &field, bool &out)
{
    out = field.AsBoolean();
    return true;
}

bool Read(const TField &field, QByteArray &out)
{
    out = field.AsBytes();
    return true;
}

// The comparison is exact, so "y" and an empty text both read as false.
bool Read(const TField &field, YesNoFlag<bool> flag)
{
    *flag.value = field.AsString() == QLatin1String("Y");
    return true;
}

// Null is ruled out before the integer is read; 2 or -1 also gives false.
bool Read(const TField &field, OneZeroFlag<bool> flag)
{
    *flag.value = !field.IsNull() && field.AsInteger() == 1;
    return true;
}

bool Read(const TField &field, JpegPicture<Bitmap24> picture)
{
    const QByteArray blob = field.AsBytes();
    // The size test comes first, so 10 bytes never reach the decoder and 11 do. If either step
    // fails, the output becomes an empty bitmap and no earlier picture survives in it.
    if (HoldsPicture(blob) && DecodeJpeg(blob, *picture.picture))
        return true;
    *picture.picture = Bitmap24();
    return false;
}

bool Read(const TField &field, BmpPicture<Bitmap24> picture)
{
    const QByteArray blob = field.AsBytes();
    if (HoldsPicture(blob) && DecodeBmp(blob, *picture.picture))
        return true;
    *picture.picture = Bitmap24();
    return false;
}

bool Read(const TField &field, MsAsSeconds<double> time)
{
    *time.seconds = field.AsFloat() / 1000.0;
    return true;
}

void Write(TField &field, int value)
{
    field.SetAsInteger(value);
}

void Write(TField &field, double value)
{
    field.SetAsFloat(value);
}

void Write(TField &field, const QString &value)
{
    field.SetAsString(value);
}

// Without this overload a string literal would choose the bool one, because a built-in pointer
// conversion ranks above the conversion to QString.
void Write(TField &field, const char *value)
{
    field.SetAsString(QString::fromUtf8(value));
}

void Write(TField &field, bool value)
{
    field.SetAsBoolean(value);
}

void Write(TField &field, const QByteArray &value)
{
    field.SetAsBytes(value);
}

void WriteJpeg(TField &field, const Bitmap24 &picture, int quality)
{
    if (picture.IsEmpty()) {
        field.Clear();
        return;
    }
    field.SetAsBytes(EncodeJpeg(picture, quality));
}

void WriteBmp(TField &field, const Bitmap24 &picture)
{
    if (picture.IsEmpty()) {
        field.Clear();
        return;
    }
    field.SetAsBytes(EncodeBmp(picture));
}

void WriteSeconds(TField &field, double seconds)
{
    // Fractions of a millisecond are lost: 0.0625 s is 62.5 ms and is stored as 62.
    field.SetAsInteger(RoundHalfEven(seconds * 1000.0));
}

} // namespace table_access
