/*
 * Builds the view from its form and exposes the form's widgets as members.
 */
#include "USBCameraView.h"

#include "ui_USBCameraView.h"

#include <QVBoxLayout>

USBCameraView::USBCameraView(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::USBCameraView>())
{
    setObjectName(QStringLiteral("cameraView"));
    auto* top = new QWidget(this);
    m_ui->setupUi(top);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    topView = top;
    captureView = m_ui->captureView;
    usbAnnotationImagaView = m_ui->usbAnnotationImagaView;
    annotationView = m_ui->annotationView;
    // Must follow the assignments above, since it dereferences those pointers.
    awakeFromNib();
}

// Defined here because unique_ptr needs the complete form type to delete it.
USBCameraView::~USBCameraView() = default;

void USBCameraView::awakeFromNib()
{
    captureView->show();
    usbAnnotationImagaView->show();
    annotationView->show();
}
