// bench_janela: the query run and the update run (every rule checked) in the real Qt window, as
// the program shows it (offscreen platform unless QT_QPA_PLATFORM says otherwise), beside the
// same runs of the window logic on the headless toolkit and the raw SQLite bounds
// (LimitesSqlite.h), at each size asked for, with and without an index on NCM. A window run is
// timed from the click (an update run: from the disclaimer's answer) until its final message
// shows. Every step runs in a process of its own, the three sides alternate in rounds on fresh
// copies of one model, in an order that turns with the round. Prints the minimum and median of
// each side and the ratios of the medians; fails when the sides disagree on what they found or
// changed.
//
//   bench_janela [-r RODADAS] [produtos ...]   (default: 5 rounds, 10000 100000 1000000)
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/updater/ApoioBench.h"
#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "updater/qt/ConverteView.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

// Answers the window's boxes as soon as they show, as a quick user would: the disclaimer with
// "&Sim", any other box with its first button. Notes when the disclaimer was answered and when
// and with what text the last box showed.
class Respondedor : public QObject {
  public:
    Relogio::time_point inicio;
    Relogio::time_point fim;
    QString ultima;

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* caixa = qobject_cast<QMessageBox*>(objeto);
        if (!caixa || evento->type() != QEvent::Show) return false;
        QAbstractButton* botao = caixa->buttons().value(0);
        bool isencao = false;
        for (QAbstractButton* b : caixa->buttons())
            if (b->text() == "&Sim") {
                botao = b;
                isencao = true;
            }
        if (!isencao) {
            fim = Relogio::now();
            ultima = caixa->text();
        }
        QMetaObject::invokeMethod(
            caixa,
            [this, botao, isencao] {
                if (isencao) inicio = Relogio::now();
                botao->click();
            },
            Qt::QueuedConnection);
        return false;
    }
};

// Lets the window's events run until `pronto` holds; raises after a minute.
template <typename F>
void esperar(F&& pronto) {
    const auto limite = Relogio::now() + std::chrono::minutes(1);
    while (!pronto()) {
        if (Relogio::now() > limite) throw std::runtime_error("a janela não ficou pronta");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// One run in the real window over the folder holding Talvo.mdb: shown, loaded, every rule
// checked by the list's menu, then the button clicked.
bench::Medida passoJanela(bool atualizar, const fs::path& pasta) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char nome[] = "bench_janela";
    char* argv[] = {nome, nullptr};
    QApplication aplicacao(argc, argv);
    os::SistemaControlado sistema;
    sistema.definirPastaAtual(pasta.string());
    sistema.definirPastaPerfil(pasta.string());
    sistema.definirVariavelAmbiente("TALVO_SENHA", bench::SenhaModelo);
    sistema.definirProcessadorEventos([] { QCoreApplication::processEvents(); });
    motor::DBEngine motor;
    Respondedor respostas;
    aplicacao.installEventFilter(&respostas);
    bench::Medida m;
    {
        atualizador::ConverteView janela(sistema, motor);
        janela.show();
        const QLabel* status = janela.findChild<QLabel*>("Label2");
        esperar([&] { return status->text() == QString::fromUtf8(bench::TextoEspera); });
        janela.findChild<QAction*>("mnu_Marcar_Todos")->trigger();
        auto* botao = janela.findChild<QPushButton*>(atualizar ? "cmdAtualizar" : "cmdConsultar");
        respostas.inicio = Relogio::now();
        botao->click();  // returns once the final message is answered
        m.segundos = std::chrono::duration<double>(respostas.fim - respostas.inicio).count();
        m.quantidade = bench::totalDaMensagem(respostas.ultima.toStdString());
        dados::LiberarCamadaDados();
    }
    return m;
}

void linha(const std::string& nome, const bench::Serie& janela, const bench::Serie& headless,
           const bench::Serie& bruto) {
    std::printf("  %s %8.3f %8.3f   %8.3f %8.3f   %8.3f %8.3f   %7.2f %7.2f\n",
                bench::coluna(nome).c_str(), janela.minimo(), janela.mediana(), headless.minimo(),
                headless.mediana(), bruto.minimo(), bruto.mediana(),
                janela.mediana() / headless.mediana(), janela.mediana() / bruto.mediana());
}

// The three sides of one run ("consulta" or "atualizacao"), one series each.
struct Lados {
    bench::Serie janela, headless, bruto;
};

// One size with or without the NCM index: the model once, then the rounds.
bool medir(int pedidos, bool comIndice, int rodadas, const fs::path& raiz) {
    const std::string sufixo = std::to_string(pedidos) + (comIndice ? "-indice" : "");
    const fs::path modelo = raiz / ("modelo-" + sufixo + ".mdb");
    const std::string indice = comIndice ? "1" : "0";
    const long produtos = static_cast<long>(
        bench::rodarProcesso({"modelo", modelo.string(), std::to_string(pedidos), indice})
            .medida.segundos);
    const fs::path pastaJanela = raiz / ("janela-" + sufixo);
    const fs::path pastaHeadless = raiz / ("headless-" + sufixo);
    const fs::path bruto = raiz / ("bruto-" + sufixo + ".mdb");
    for (const auto& p : {pastaJanela, pastaHeadless}) fs::create_directories(p);
    Lados consulta, atualizacao;
    bool coerente = true;
    for (int r = 0; r < rodadas; ++r) {
        for (const auto& destino : {pastaJanela / "Talvo.mdb", pastaHeadless / "Talvo.mdb", bruto})
            fs::copy_file(modelo, destino, fs::copy_options::overwrite_existing);
        auto rodar = [&](const char* passo, Lados& lados) {
            const std::vector<std::string> passos[] = {
                {std::string("janela-") + passo, pastaJanela.string()},
                {passo, pastaHeadless.string()},
                {std::string("bruto-") + passo, bruto.string(), indice}};
            bench::Serie* series[] = {&lados.janela, &lados.headless, &lados.bruto};
            long quantidades[3] = {};
            for (size_t k = 0; k < 3; ++k) {
                const size_t i = (k + static_cast<size_t>(r)) % 3;
                const bench::Resultado feito = bench::rodarProcesso(passos[i]);
                series[i]->valores.push_back(feito.medida.segundos);
                quantidades[i] = feito.medida.quantidade;
            }
            if (quantidades[0] == quantidades[1] && quantidades[1] == quantidades[2]) return;
            std::fprintf(stderr, "%s: a janela deu %ld, a headless %ld, o SQLite %ld\n", passo,
                         quantidades[0], quantidades[1], quantidades[2]);
            coerente = false;
        };
        rodar("consulta", consulta);
        rodar("atualizacao", atualizacao);
    }
    std::printf("\n%ld produtos, %s índice em NCM, %d rodada(s); segundos\n", produtos,
                comIndice ? "com" : "sem", rodadas);
    std::printf("  %s %17s   %17s   %17s   %15s\n", bench::coluna("").c_str(), "janela", "headless",
                "SQLite", "razões");
    std::printf("  %s %8s %8s   %8s %8s   %8s %8s   %7s %7s\n", bench::coluna("").c_str(), "mín",
                "mediana", "mín", "mediana", "mín", "mediana", "/headl.", "/SQLite");
    linha("consulta", consulta.janela, consulta.headless, consulta.bruto);
    linha("atualização", atualizacao.janela, atualizacao.headless, atualizacao.bruto);
    return coerente;
}

int passoFilho(const std::vector<std::string>& a) {
    if (const auto estado = bench::passoFilho(a)) return *estado;
    if (a[0] == "janela-consulta" || a[0] == "janela-atualizacao")
        return bench::imprimirPasso(passoJanela(a[0] == "janela-atualizacao", a[1]));
    throw std::runtime_error("passo desconhecido: " + a[0]);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::principal({argv + 1, argv + argc}, "bench-janela", 5, passoFilho, medir);
}
