#pragma once

#include <QWidget>

class QLabel;

// The strength meter under a new password: a picture and a word, a bar in a rounded track, and the rule text.
// Hidden until the password is first edited.
class PasswordStrengthMeter : public QWidget {
    Q_OBJECT
public:
    explicit PasswordStrengthMeter(QWidget* parent = nullptr);

    // Shows the meter for the typed password; a length of 16 or more leaves it as it was.
    void passwordStrengthStatus(int length, const QString& value);

    QString strengthText() const;
    QString imageName() const { return m_imageName; }
    // The share of the track the bar leaves empty at its end.
    double trailingShare() const { return m_trailingShare; }
    QLabel* acceptanceLabel() const { return m_acceptance; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBar();

    QLabel* m_image = nullptr;
    QLabel* m_strength = nullptr;
    QWidget* m_track = nullptr;
    QWidget* m_bar = nullptr;
    QLabel* m_acceptance = nullptr;
    QString m_imageName;
    double m_trailingShare = 1.0;
};
