// Camada_BaseDados_Estrutura: the setters of the change and field/value record.
#include "data/Camada_BaseDados_Estrutura.h"

namespace dados {

// Arguments left out still overwrite: AddTabela(1, "T") empties CamposSeparadosPorVirgula and
// TabelaDestino and sets IgnorarErro to False. Campo and Indice keep what an earlier setter left.
void Camada_BaseDados_Estrutura::AddTabela(int32_t newTipoOperacao, const std::string& newTabela,
                                           const std::string& newCamposSeparadosPorVirgula,
                                           const std::string& newTabelaDestino,
                                           bool newIgnorarErro) {
    TipoOperacao = newTipoOperacao;
    Tabela = newTabela;
    CamposSeparadosPorVirgula = newCamposSeparadosPorVirgula;
    TabelaDestino = newTabelaDestino;
    IgnorarErro = newIgnorarErro;
    // Clears a True left from an earlier use when the same record is filled again.
    Criado = false;
}

// The texts arrive by reference and are assigned in order, so passing the record's own fields can
// read a new value: r.AddCampo(0, "A", r.Tabela) stores "A" in Campo, because Tabela is
// overwritten first.
void Camada_BaseDados_Estrutura::AddCampo(int32_t newTipoOperacao, const std::string& newTabela,
                                          const std::string& newCampo,
                                          const std::string& newCampoDestino,
                                          const std::string& newValorPadrao, bool newCampoTexto,
                                          bool newIgnorarErro) {
    TipoOperacao = newTipoOperacao;
    Tabela = newTabela;
    Campo = newCampo;
    CampoDestino = newCampoDestino;
    ValorPadrao = newValorPadrao;
    CampoTexto = newCampoTexto;
    IgnorarErro = newIgnorarErro;
    Criado = false;
}

void Camada_BaseDados_Estrutura::AddIndice(int32_t newTipoOperacao, const std::string& newTabela,
                                           const std::string& newIndice,
                                           const std::string& newCamposSeparadosPorVirgula,
                                           bool newUnico, bool newPrimario,
                                           const std::string& newIndiceDestino,
                                           bool newIgnorarErro) {
    TipoOperacao = newTipoOperacao;
    Tabela = newTabela;
    Indice = newIndice;
    // Shares this field with AddTabela, so the later of the two calls decides its content;
    // AddCampo leaves it alone.
    CamposSeparadosPorVirgula = newCamposSeparadosPorVirgula;
    Unico = newUnico;
    Primario = newPrimario;
    IndiceDestino = newIndiceDestino;
    IgnorarErro = newIgnorarErro;
    Criado = false;
}

// Holds one pair per record: a second call replaces the first. Both texts are stored as given,
// empty ones included, and Criado keeps its value.
void Camada_BaseDados_Estrutura::AddCampoValor(const std::string& newCampo,
                                               const std::string& newValor) {
    comCampo = newCampo;
    comValor = newValor;
}

}  // namespace dados
