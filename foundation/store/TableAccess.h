#pragma once
// The accessor pattern of the table objects, so that each typed getter and setter of a Tds* class
// is one call:
//
//     bool TdsMachine::GetMotionLimits(double &xMin, double &xMax, double &yMin, double &yMax) const
//     {
//         return GetFields(*this, {"MotionXMin0", "MotionXMax0", "MotionYMin0", "MotionYMax0"},
//                          xMin, xMax, yMin, yMax);
//     }
//     bool TdsProgSide::SetSlt(const Bitmap24 &picture)
//     {
//         return SetFields(*this, {"slt"}, Jpeg(picture, 85));
//     }
//
// Getters return HasRecords() and leave every output untouched when it is false; otherwise they
// read the named fields of the current row (names case-insensitive) into the outputs, in order.
// Setters return IsEditing() and write nothing when it is false. A field that does not exist
// raises EDatabaseError before anything is read or written; the *Tolerant forms (for fields that
// older files lack) then leave every output untouched or write nothing and still return the guard.
//
// Outputs and values: int (a float field is rounded half to even), double (also date-times and
// BCD), QString, bool (Boolean fields), QByteArray (raw blobs), std::array of any of these (one
// field per element), and the wrappers below for flags, pictures and milliseconds.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <type_traits>

// A picture blob of this many bytes or fewer holds no picture.
constexpr int kNoPictureMaxBytes = 10;
inline bool HoldsPicture(const QByteArray &blob)
{
    return blob.size() > kNoPictureMaxBytes;
}

// A flag stored as the text "Y" or "N": reads true only for "Y"; writes "Y" or "N".
template <typename B> struct YesNoFlag
{
    B *value;
};
// A flag stored as the integer 1 or 0: reads true only for 1; writes 1 or 0.
template <typename B> struct OneZeroFlag
{
    B *value;
};
// A picture in a JPEG blob. Reading a blob that holds no picture (or no sound JPEG) empties the
// picture and makes the getter return false; writing an empty picture clears the field.
template <typename P> struct JpegPicture
{
    P *picture;
    int quality;
};
// A picture in a blob holding the bitmap's own stream (BMP); otherwise as JpegPicture.
template <typename P> struct BmpPicture
{
    P *picture;
};
// A field stored in milliseconds and passed in seconds: read = ms / 1000, write = round(s x 1000).
template <typename D> struct MsAsSeconds
{
    D *seconds;
};

inline YesNoFlag<bool> YesNo(bool &value)
{
    return {&value};
}
inline YesNoFlag<const bool> YesNo(const bool &value)
{
    return {&value};
}
inline OneZeroFlag<bool> OneZero(bool &value)
{
    return {&value};
}
inline OneZeroFlag<const bool> OneZero(const bool &value)
{
    return {&value};
}
inline JpegPicture<Bitmap24> Jpeg(Bitmap24 &picture)
{
    return {&picture, 0};
}
inline JpegPicture<const Bitmap24> Jpeg(const Bitmap24 &picture, int quality)
{
    return {&picture, quality};
}
inline BmpPicture<Bitmap24> Bmp(Bitmap24 &picture)
{
    return {&picture};
}
inline BmpPicture<const Bitmap24> Bmp(const Bitmap24 &picture)
{
    return {&picture};
}
inline MsAsSeconds<double> Seconds(double &seconds)
{
    return {&seconds};
}
inline MsAsSeconds<const double> Seconds(const double &seconds)
{
    return {&seconds};
}

namespace table_access {
// Each Read gives false only for a picture that is not there.
bool Read(const TField &field, int &out);
bool Read(const TField &field, double &out);
bool Read(const TField &field, QString &out);
bool Read(const TField &field, bool &out);
bool Read(const TField &field, QByteArray &out);
bool Read(const TField &field, YesNoFlag<bool> flag);
bool Read(const TField &field, OneZeroFlag<bool> flag);
bool Read(const TField &field, JpegPicture<Bitmap24> picture);
bool Read(const TField &field, BmpPicture<Bitmap24> picture);
bool Read(const TField &field, MsAsSeconds<double> time);

void Write(TField &field, int value);
void Write(TField &field, double value);
void Write(TField &field, const QString &value);
void Write(TField &field, const char *value);
void Write(TField &field, bool value);
void Write(TField &field, const QByteArray &value);
template <typename B> void Write(TField &field, YesNoFlag<B> flag)
{
    Write(field, QString::fromLatin1(*flag.value ? "Y" : "N"));
}
template <typename B> void Write(TField &field, OneZeroFlag<B> flag)
{
    Write(field, *flag.value ? 1 : 0);
}
void WriteJpeg(TField &field, const Bitmap24 &picture, int quality);
void WriteBmp(TField &field, const Bitmap24 &picture);
// Only the two-argument Jpeg(picture, quality) writes: a setter must name its quality.
inline void Write(TField &field, JpegPicture<const Bitmap24> picture)
{
    WriteJpeg(field, *picture.picture, picture.quality);
}
template <typename P> void Write(TField &field, BmpPicture<P> picture)
{
    WriteBmp(field, *picture.picture);
}
void WriteSeconds(TField &field, double seconds);
template <typename D> void Write(TField &field, MsAsSeconds<D> time)
{
    WriteSeconds(field, *time.seconds);
}

template <typename T> struct Slots
{
    static constexpr size_t count = 1;
};
template <typename T, size_t N> struct Slots<std::array<T, N>>
{
    static constexpr size_t count = N;
};
template <typename... T> constexpr size_t SlotCount = (Slots<std::remove_cvref_t<T>>::count + ... + 0);

// The fields of the names, or false (tolerant) / EDatabaseError when one does not exist.
template <size_t N>
bool Resolve(const TDataSetRW &table, const char *const (&names)[N], std::array<TField *, N> &fields,
             bool tolerant)
{
    for (size_t i = 0; i < N; ++i) {
        fields[i] = table.DataSet().FindField(QString::fromLatin1(names[i]));
        if (!fields[i]) {
            if (tolerant)
                return false;
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found")
                                     .arg(table.TableName(), QString::fromLatin1(names[i])));
        }
    }
    return true;
}

template <size_t N, typename T> bool ReadSlot(const std::array<TField *, N> &fields, size_t &i, T &out)
{
    return Read(*fields[i++], out);
}
template <size_t N, typename T, size_t M>
bool ReadSlot(const std::array<TField *, N> &fields, size_t &i, std::array<T, M> &out)
{
    bool all = true;
    for (T &element : out)
        all = Read(*fields[i++], element) && all;
    return all;
}

template <size_t N, typename T>
void WriteSlot(const std::array<TField *, N> &fields, size_t &i, const T &value)
{
    Write(*fields[i++], value);
}
template <size_t N, typename T, size_t M>
void WriteSlot(const std::array<TField *, N> &fields, size_t &i, const std::array<T, M> &values)
{
    for (const T &value : values)
        Write(*fields[i++], value);
}

template <size_t N, typename... Out>
bool Get(const TDataSetRW &table, const char *const (&names)[N], bool tolerant, Out &&...outs)
{
    static_assert(SlotCount<Out...> == N, "one field name per output");
    if (!table.HasRecords())
        return false;
    std::array<TField *, N> fields{};
    if (!Resolve(table, names, fields, tolerant))
        return true;
    size_t i = 0;
    bool all = true;
    ((all = ReadSlot(fields, i, outs) && all), ...);
    return all;
}

template <size_t N, typename... In>
bool Set(TDataSetRW &table, const char *const (&names)[N], bool tolerant, const In &...values)
{
    static_assert(SlotCount<In...> == N, "one field name per value");
    if (!table.IsEditing())
        return false;
    std::array<TField *, N> fields{};
    if (!Resolve(table, names, fields, tolerant))
        return true;
    size_t i = 0;
    (WriteSlot(fields, i, values), ...);
    return true;
}
} // namespace table_access

template <size_t N, typename... Out>
bool GetFields(const TDataSetRW &table, const char *const (&names)[N], Out &&...outs)
{
    return table_access::Get(table, names, false, std::forward<Out>(outs)...);
}
template <size_t N, typename... Out>
bool GetFieldsTolerant(const TDataSetRW &table, const char *const (&names)[N], Out &&...outs)
{
    return table_access::Get(table, names, true, std::forward<Out>(outs)...);
}
template <size_t N, typename... In>
bool SetFields(TDataSetRW &table, const char *const (&names)[N], const In &...values)
{
    return table_access::Set(table, names, false, values...);
}
template <size_t N, typename... In>
bool SetFieldsTolerant(TDataSetRW &table, const char *const (&names)[N], const In &...values)
{
    return table_access::Set(table, names, true, values...);
}
