// main: wires the Linux services, the database engine and the Qt window, and runs the window.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "platform/engine/DBEngine.h"
#include "platform/os/SistemaLinux.h"
#include "updater/qt/ConverteView.h"

int main(int argc, char** argv) {
    os::semDespejoDeMemoria();
    QApplication aplicacao(argc, argv);
    const auto programa = os::informacaoAlterarCClassTrib();
    QApplication::setApplicationName(QString::fromStdString(programa.tituloAplicacao));
    QApplication::setApplicationVersion(QString("%1.%2.%3")
                                            .arg(programa.versao.major)
                                            .arg(programa.versao.minor)
                                            .arg(programa.versao.revisao));
    // The desktop entry the window belongs to (its name without ".desktop"), as the package
    // installs it; the entry's StartupWMClass is the same name.
    QGuiApplication::setDesktopFileName("alterar-cclasstrib");

    // Qt's own texts (the open-file dialog) in Brazilian Portuguese.
    QTranslator traducao;
    if (traducao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducao);

    auto sistema = os::criarSistema(programa);
    sistema->definirProcessadorEventos([] { QCoreApplication::processEvents(); });
    // The engine converts texts by the same regional settings as the program.
    motor::DBEngine& motor = motor::DBEngine::Padrao();
    motor.DefinirRegional(sistema->regional());

    // While the program waits for the user, what the engine holds pending reaches the disk,
    // and other workstations are not kept waiting for the file.
    QTimer ocioso;
    QObject::connect(&ocioso, &QTimer::timeout, [&motor] { motor.Idle(); });
    ocioso.start(50);

    atualizador::ConverteView janela(*sistema, motor);
    janela.show();
    return QApplication::exec();
}
