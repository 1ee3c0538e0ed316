#pragma once

#include <memory>

// What a folder view tells its opener; both messages are optional. The folder view holds its delegate weakly: a
// destroyed delegate is never called.
class FilesFolderVCDelegate {
public:
    virtual ~FilesFolderVCDelegate() = default;
    // The split-screen picker closed with Done (true).
    virtual void dismissControlerWithIsDone(bool isDone) { (void)isDone; }
    // An embedded folder view closed itself with its back button: the opener's grid is the current one again.
    virtual void getSelectedCollectionView() {}

    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<void> m_lifetime{std::make_shared<int>(0)};
};
