#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The header of a library grid section: its title, a count label the library leaves empty, the section's
// view-all button and the brand-coloured rule under the title.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    explicit HeaderView(QWidget* parent = nullptr);

    QLabel* sectionTitle() const { return m_sectionTitle; }
    QLabel* imageCount() const { return m_imageCount; }
    QPushButton* viewAllBtn() const { return m_viewAllBtn; }
    QWidget* headerlineView() const { return m_headerlineView; }

private:
    QLabel* m_sectionTitle;
    QLabel* m_imageCount;
    QPushButton* m_viewAllBtn;
    QWidget* m_headerlineView;
};
