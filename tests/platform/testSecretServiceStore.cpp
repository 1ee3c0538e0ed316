#include <QProcess>

#include <gtest/gtest.h>

// The keychain thread ends as the application object goes, before that object is torn down: still running, its
// event loop would deliver events to an application that is gone.
TEST(SecretServiceStore, TheKeychainThreadEndsWithTheApplicationObject)
{
    QProcess child;
    child.start(QStringLiteral(VELMO_KEYCHAIN_EXIT_CHILD), {});
    ASSERT_TRUE(child.waitForFinished(30000)) << child.errorString().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "2: the keychain thread never started; 1: it outlived the application object";
}
