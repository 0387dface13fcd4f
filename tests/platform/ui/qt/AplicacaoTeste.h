// AplicacaoTeste: the one QApplication of a Qt test executable, on the offscreen platform unless
// another is set, and a helper that answers the next modal dialog.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace teste {

inline QApplication& aplicacaoQt() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    static QApplication aplicacao(argc, argv);
    return aplicacao;
}

// Runs `acao` on the next modal widget once it is shown (polling the event loop).
inline void quandoModalAbrir(std::function<void(QWidget*)> acao) {
    auto* relogio = new QTimer(&aplicacaoQt());  // owned by the application, deleted below
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            relogio->stop();
            relogio->deleteLater();
            acao(modal);
        }
    });
    relogio->start(10);
}

// The captions of the push buttons of a widget, in layout order.
inline QStringList legendasDosBotoes(QWidget* w) {
    QStringList legendas;
    for (auto* b : w->findChildren<QPushButton*>()) legendas << b->text();
    return legendas;
}

}  // namespace teste
