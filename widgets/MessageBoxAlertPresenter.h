#pragma once

#include <widgets/widgets_export.h>

#include <memory>

class QMessageBox;
struct AlertRequest;

// Shows alerts as application-modal message boxes; installed once by the GUI programs.
class TARVEL_WIDGETS_EXPORT MessageBoxAlertPresenter final
{
public:
    MessageBoxAlertPresenter() = delete;

    static void install();
    // The box for a request, not yet shown: title "<application> message", the buttons in
    // order with the first as default.
    static std::unique_ptr<QMessageBox> messageBox(const AlertRequest &request);
    static int present(const AlertRequest &request);
};
