#pragma once

#include <QWidget>

#include <memory>

class GlobalObjects;

class GoogleDriveFiles;
class QLineEdit;

// What the two rename forms share: the item's current name on opening and the rename on confirmation, on the
// drive the library shows. A local item keeps its extension and its favourite and quick-access rows; a typed
// name that cannot name an item, or a rename the disk refuses, is explained and the form stays open. A Google
// Drive file keeps its extension the same way (the field shows the name without it); a Drive folder takes the
// typed name as it stands. Subclasses say how the form closes.
class RenameForm : public QWidget {
    Q_OBJECT
public:
    // "report.final.pdf" gives "report.final"; a name without a dot stays as it is.
    static QString nameWithoutExtension(const QString& name);

    QLineEdit* nameField() const { return m_nameField; }
    // The confirm action of both forms.
    void confirmRename();

protected:
    // objects: the shared state that names the recorded item.
    RenameForm(GlobalObjects& objects, QLineEdit* nameField, QWidget* parent);
    // Fills the field from the recorded item.
    void loadInitialName();
    GlobalObjects& objects() const { return m_objects; }
    // Closes the form.
    virtual void finish() = 0;
    // The drive host did not answer, before the alert shows.
    virtual void driveHostUnreachable() {}

private:
    void renameLocalItem();
    void renameGoogleDriveItem(bool reachable);

    GlobalObjects& m_objects;
    QLineEdit* m_nameField;
    std::shared_ptr<GoogleDriveFiles> m_dataProvider;
};
