// Converte: the export of what an update run of the checked rules would change, written to a
// CSV file without changing the database.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>

#include "base/Datas.h"
#include "base/Texto.h"
#include "common/Csv.h"
#include "data/CamadaDados.h"
#include "platform/os/Descritor.h"
#include "platform/os/ErroArquivo.h"
#include "updater/Converte.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

namespace {

struct ProdutoExportado {
    std::string codigo;
    base::Valor descricao;
    base::Valor ncm;
    base::Valor cClassTribAtual;
    std::string cClassTribNovo;
    std::string regra;
};

std::string nomeInicial(base::DataSerial hoje) {
    const base::PartesData p = base::Partes(hoje.dias);
    char texto[64];
    std::snprintf(texto, sizeof texto, "consulta-cclasstrib-%04d%02d%02d.csv", p.ano, p.mes, p.dia);
    return texto;
}

// The products an update run of the list's checked rules would change, rule by rule. A run
// changes the products rule by rule, so a later rule of an NCM already seen meets the codes the
// earlier rules gave: those are kept here, as the run would leave them, and such a rule's
// products are judged by them.
std::vector<ProdutoExportado> produtosDaConsulta(dados::Camada_BaseDados& camada,
                                                 const ui::ListaMarcavel& lista,
                                                 const base::Regional& r) {
    auto curingas = [&](const std::string& padrao) { return camada.Con_CaracterEspecial(padrao); };
    auto abrir = [&](const std::string& sql) {
        return exigirRecordset(camada.CONSULTA_Carregar(sql, false, true, dados::tempo::Consulta));
    };
    std::map<std::string, std::string> codigoDado;
    std::set<std::string> ncmsVistos;
    std::vector<ProdutoExportado> produtos;
    const std::string colunas = "CODIGO, DESCRICAO, NCM, CCLASSTRIB";
    for (int i = 0; i < lista.quantidade(); ++i) {
        if (!lista.marcada(i)) continue;
        const std::string texto = lista.texto(i);
        const RegraDaLinha regra = lerLinha(texto);
        const bool ncmVisto = !ncmsVistos.insert(regra.ncm).second;
        std::string sql = instrucaoDaRegra(regra, curingas, colunas);
        std::set<std::string> pelaRegra;  // keys the database selects by their own code
        if (ncmVisto) {
            for (auto rs = abrir(sql); !rs->Eof(); rs->MoveNext())
                pelaRegra.insert(rs->Fields("CODIGO").Value().texto(r));
            const std::string filtro = filtroDaRegra(regra, curingas);
            sql = "SELECT " + colunas + " FROM TABELA_PRO WHERE LEFT(NCM," +
                  std::to_string(base::Len(regra.ncm)) + ") = " + literalSql(regra.ncm) +
                  (filtro.empty() ? "" : " AND " + filtro);
        }
        for (auto rs = abrir(sql); !rs->Eof(); rs->MoveNext()) {
            const std::string codigo = rs->Fields("CODIGO").Value().texto(r);
            base::Valor atual = rs->Fields("CCLASSTRIB").Value();
            const auto dado = codigoDado.find(codigo);
            if (dado != codigoDado.end()) {
                if (dado->second == regra.cClassTrib) continue;
                atual = base::Valor(dado->second);
            } else if (ncmVisto && pelaRegra.count(codigo) == 0) {
                continue;
            }
            produtos.push_back({codigo, rs->Fields("DESCRICAO").Value(), rs->Fields("NCM").Value(),
                                atual, regra.cClassTrib, texto});
            codigoDado[codigo] = regra.cClassTrib;
        }
    }
    return produtos;
}

void gravarExportacao(const std::string& destino, const std::vector<ProdutoExportado>& produtos,
                      const base::Regional& r) {
    // The UTF-8 mark makes spreadsheets show the accents.
    std::string texto =
        "\xEF\xBB\xBF"
        "CODIGO;DESCRICAO;NCM;CCLASSTRIB_ATUAL;CCLASSTRIB_NOVO;REGRA\r\n";
    for (const ProdutoExportado& p : produtos)
        texto +=
            comum::linhaCsv({comum::campoPlanilha(base::Valor(p.codigo), r),
                             comum::campoPlanilha(p.descricao, r), comum::campoPlanilha(p.ncm, r),
                             comum::campoPlanilha(p.cClassTribAtual, r),
                             comum::campoPlanilha(base::Valor(p.cClassTribNovo), r),
                             comum::campoPlanilha(base::Valor(p.regra), r)}) +
            "\r\n";
    const auto falhar = [&](int numeroSistema) {
        throw base::Erro(75,
                         "Não foi possível gravar o arquivo '" + destino +
                             "': " + os::textoErroSistema(numeroSistema) + ".",
                         "Converte");
    };
    // A link planted under the chosen name is not followed.
    os::Descritor saida(
        ::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!saida.valido()) falhar(errno);
    for (size_t feito = 0; feito < texto.size();) {
        const ssize_t n = ::write(saida.fd(), texto.data() + feito, texto.size() - feito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) falhar(n < 0 ? errno : EIO);
        feito += static_cast<size_t>(n);
    }
    if (!saida.fechar()) falhar(errno);
}

}  // namespace

void Converte::mnu_Exportar_Consulta_Click() {
    try {
        if (bRecarregarLista_) pCarregarNCMsTalvo(false);
        const auto destino =
            c_.dlgExportar.mostrarSalvar("Exportar a consulta", "Arquivo CSV |*.csv",
                                         sPastaSistema_ + "/" + nomeInicial(sistema_.agora()));
        if (!destino) return;
        c_.janela.definirPonteiroOcupado(true);
        const auto produtos =
            produtosDaConsulta(*dados::CamadaDados(), c_.lstTabelas, sistema_.regional());
        gravarExportacao(*destino, produtos, sistema_.regional());
        c_.janela.definirPonteiroOcupado(false);
        // A product that two rules of one NCM change is one product with two changes.
        std::set<std::string> codigos;
        for (const ProdutoExportado& p : produtos) codigos.insert(p.codigo);
        c_.caixa.mostrar({"Consulta exportada.\r\n\r\n" + std::to_string(produtos.size()) +
                              " alteração(ões) em " + std::to_string(codigos.size()) +
                              " produto(s) seriam feitas pela atualização dos NCMs marcados."
                              "\r\n\r\nArquivo: " +
                              *destino,
                          ui::Icone::Nenhum, ui::Botoes::OK, 1, ""});
    } catch (const base::Erro& e) {
        c_.janela.definirPonteiroOcupado(false);
        mostrarErro(e, "Converte.mnu_Exportar_Consulta_Click");
    }
}

}  // namespace atualizador
