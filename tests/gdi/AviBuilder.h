// An AVI file written chunk by chunk, for the clip reader's tests and the
// fuzz harness's seeds: a main header, one video stream (and a sound stream
// when asked), then the movie's chunks as given.
#pragma once

#include "platform/gdi/Dib.h"

#include <QByteArray>
#include <cstring>
#include <vector>

class AviBuilder {
public:
    AviBuilder(int width, int height, int bitCount, DWORD compression, UINT microSecondsPerFrame = 50000)
    {
        m_header.biWidth = width;
        m_header.biHeight = height;
        m_header.biBitCount = WORD(bitCount);
        m_header.biCompression = compression;
        m_microSeconds = microSecondsPerFrame;
    }
    // The colour table of the stream's format: red, green, blue each.
    AviBuilder& Palette(const std::vector<QRgb>& colours)
    {
        m_palette = colours;
        m_header.biClrUsed = DWORD(colours.size());
        return *this;
    }
    AviBuilder& WithSound()
    {
        m_sound = true;
        return *this;
    }
    // A frame of the video stream ("00dc"), its bits as they are.
    AviBuilder& Frame(const QByteArray& bits) { return Movie("00dc", bits); }
    // New colours from `first` on ("00pc").
    AviBuilder& PaletteChange(int first, const std::vector<QRgb>& colours)
    {
        QByteArray change;
        change.append(char(first)).append(char(colours.size() & 0xFF)).append(2, '\0');
        for (QRgb c : colours)
            change.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c))).append('\0');
        return Movie("00pc", change);
    }
    AviBuilder& Movie(const char* id, const QByteArray& data)
    {
        m_movie += Chunk(id, data);
        return *this;
    }

    QByteArray Finish() const
    {
        QByteArray main;
        Put(main, {m_microSeconds, 0, 0, 0, 0, 0, m_sound ? 2u : 1u, 0, DWORD(m_header.biWidth),
                   DWORD(m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight), 0, 0, 0, 0});
        QByteArray format(reinterpret_cast<const char*>(&m_header), sizeof m_header);
        for (QRgb c : m_palette)
            format.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
        QByteArray headers = Chunk("avih", main) + List("strl", Chunk("strh", StreamHeader("vids", m_microSeconds)) +
                                                                   Chunk("strf", format));
        if (m_sound)
            headers += List("strl", Chunk("strh", StreamHeader("auds", 1)) + Chunk("strf", QByteArray(18, '\0')));
        return Riff(List("hdrl", headers) + List("movi", m_movie));
    }

    static QByteArray Chunk(const char* id, const QByteArray& data)
    {
        QByteArray out(id, 4);
        Put(out, {DWORD(data.size())});
        out += data;
        if (data.size() % 2)
            out.append('\0');
        return out;
    }
    static QByteArray List(const char* type, const QByteArray& contents)
    {
        return Chunk("LIST", QByteArray(type, 4) + contents);
    }

private:
    static void Put(QByteArray& out, std::initializer_list<DWORD> values)
    {
        for (DWORD v : values)
            out.append(reinterpret_cast<const char*>(&v), 4);
    }
    static QByteArray StreamHeader(const char* type, UINT microSeconds)
    {
        QByteArray h(type, 4);
        // handler, flags, priority and language, initial frames, scale, rate,
        // start, length, buffer size, quality, sample size, rectangle
        Put(h, {0, 0, 0, 0, microSeconds, 1000000, 0, 0, 0, 0, 0, 0, 0});
        return h;
    }
    static QByteArray Riff(const QByteArray& contents)
    {
        QByteArray out("RIFF", 4);
        Put(out, {DWORD(contents.size() + 4)});
        return out + "AVI " + contents;
    }

    BITMAPINFOHEADER m_header;
    std::vector<QRgb> m_palette;
    UINT m_microSeconds = 0;
    bool m_sound = false;
    QByteArray m_movie;
};
