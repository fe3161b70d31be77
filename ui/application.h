// The window's one boundary for errors nobody expected: an exception thrown by a handler
// ends here, is shown to the player, and the editor keeps running.
#pragma once

// Qt
#include <QApplication>

namespace korvanth {

class EditorApplication final : public QApplication {
public:
    EditorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace korvanth
