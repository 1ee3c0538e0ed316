#include "recording/CaptureInputReader.h"

extern "C" {
#include <libavutil/time.h>
}

#include <QThread>

#include <gtest/gtest.h>

// An input that counts from zero is placed on the wall clock. Its first frames wait in the input while it is
// opened, and a reader that starts late finds them waiting: no frame may be stamped later than it arrived, or a
// stop would keep frames stamped after it.
TEST(CaptureInputReader, AnInputCountingFromZeroIsNeverStampedAheadOfItsArrival)
{
    struct Case {
        const char* graph;
        CaptureInputReader::Media media;
    };
    for (const Case& c : {Case{"testsrc2=size=160x120:rate=30,realtime", CaptureInputReader::Media::video},
                          Case{"sine=frequency=440:sample_rate=48000,asetnsamples=n=960,arealtime",
                               CaptureInputReader::Media::audio}}) {
        SCOPED_TRACE(c.graph);
        CaptureInputReader reader;
        QString error;
        ASSERT_TRUE(reader.open(CaptureInput{QStringLiteral("lavfi"), QString::fromLatin1(c.graph), {}}, c.media,
                                &error))
            << error.toStdString();
        QThread::msleep(300);
        int64_t previous = 0;
        for (int i = 0; i < 30; ++i) {
            int64_t stampUs = 0;
            ASSERT_NE(reader.next(&stampUs), nullptr) << reader.error().toStdString();
            const int64_t arrivedUs = av_gettime();
            EXPECT_LE(stampUs, arrivedUs) << "frame " << i << " is stamped " << (stampUs - arrivedUs) / 1000
                                          << " ms after it arrived";
            EXPECT_GE(stampUs, previous) << "frame " << i;
            previous = stampUs;
        }
    }
}
