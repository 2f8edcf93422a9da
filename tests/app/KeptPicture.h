// A picture compared with the one kept beside the tests, in tests/app/pictures;
// ORVANE_KEEP_PICTURES=1 writes it anew.
#pragma once

#include "tests/SourceDir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline void ExpectKeptPicture(const QImage& image, const char* name)
{
    const std::string path = std::string(TestSourceDir()) + "/tests/app/pictures/" + name;
    if (std::getenv("ORVANE_KEEP_PICTURES")) {
        image.save(QString::fromStdString(path));
        return;
    }
    const QImage kept(QString::fromStdString(path));
    ASSERT_FALSE(kept.isNull()) << path;
    EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32))
        << name << " differs from the kept picture";
}
