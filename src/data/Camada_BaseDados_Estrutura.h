// Camada_BaseDados_Estrutura: one queued schema change, or one field/value pair of an edit.
#pragma once

#include <cstdint>
#include <string>

namespace dados {

// Public, writable fields; a new record holds empty texts, 0 and False. A schema change reads
// the fields up to IgnorarErro; a field/value pair only comCampo and comValor.
class Camada_BaseDados_Estrutura {
  public:
    int32_t TipoOperacao = 0;
    std::string Tabela;
    std::string Campo;
    std::string Indice;
    std::string TabelaDestino;
    std::string CampoDestino;
    std::string IndiceDestino;
    std::string ValorPadrao;
    bool CampoTexto = false;
    bool Criado = false;
    bool Unico = false;
    bool Primario = false;
    std::string CamposSeparadosPorVirgula;
    bool IgnorarErro = false;
    std::string comCampo;
    std::string comValor;

    // The schema setters set the fields they name and Criado to False; the rest stay.
    void AddTabela(int32_t newTipoOperacao, const std::string& newTabela,
                   const std::string& newCamposSeparadosPorVirgula = {},
                   const std::string& newTabelaDestino = {}, bool newIgnorarErro = false);
    void AddCampo(int32_t newTipoOperacao, const std::string& newTabela,
                  const std::string& newCampo, const std::string& newCampoDestino = {},
                  const std::string& newValorPadrao = {}, bool newCampoTexto = false,
                  bool newIgnorarErro = false);
    void AddIndice(int32_t newTipoOperacao, const std::string& newTabela,
                   const std::string& newIndice,
                   const std::string& newCamposSeparadosPorVirgula = {}, bool newUnico = false,
                   bool newPrimario = false, const std::string& newIndiceDestino = {},
                   bool newIgnorarErro = false);
    // Sets comCampo and comValor, nothing else.
    void AddCampoValor(const std::string& newCampo, const std::string& newValor);
};

}  // namespace dados
