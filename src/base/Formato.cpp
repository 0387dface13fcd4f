// Formato: the runtime's Format, IsNumeric, IsDate and Val over Valor.
#include "base/Formato.h"

#include <cmath>
#include <optional>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/FormatoPartes.h"
#include "base/Numeros.h"
#include "base/Texto.h"

namespace base {

namespace {

// The number a value stands for in a number pattern; nothing for a text that is no number.
std::optional<double> numeroPara(const Valor& v, const Regional& r) {
    if (v.tipo() != TipoValor::Texto) return v.duplo(r);
    const std::optional<double> n = LerNumero(v.texto(r), r);
    if (n && std::isfinite(*n)) return n;
    return std::nullopt;
}

// The serial a value stands for in a date pattern; nothing for a text that is neither a date
// nor a number.
std::optional<double> serialPara(const Valor& v, const Regional& r) {
    if (v.tipo() != TipoValor::Texto) return v.data(r).dias;
    if (const std::optional<double> serial = LerData(v.texto(r), r)) return serial;
    if (const std::optional<double> n = numeroPara(v, r)) return Valor(*n).data(r).dias;
    return std::nullopt;
}

std::string comSinal(const formato::NumeroFormatado& f, const std::string& prefixo) {
    return (f.negativo ? "-" : "") + prefixo + f.corpo;
}

}  // namespace

std::string Format(const Valor& valor, std::string_view padrao, const Regional& r) {
    if (valor.eNulo() || valor.eVazio()) return {};
    if (padrao.empty()) return valor.texto(r);
    const bool padrao2Casas = IguaisSemCaixa(padrao, "Standard");
    const bool moeda = IguaisSemCaixa(padrao, "Currency");
    if (padrao2Casas || moeda || !formato::ePadraoDeData(padrao)) {
        const std::optional<double> n = numeroPara(valor, r);
        if (!n) return valor.texto(r);
        // The runtime has no infinite or undefined Double: such a number could not be formatted.
        if (!std::isfinite(*n)) throw ErroDeExecucao(erros::Overflow, "Format");
        if (padrao2Casas || moeda) {
            return comSinal(formato::formatarNumero(*n, "#,##0.00", r),
                            moeda ? r.prefixoMoeda : std::string());
        }
        return comSinal(formato::formatarNumero(*n, padrao, r), {});
    }
    const std::optional<double> serial = serialPara(valor, r);
    if (!serial) return valor.texto(r);
    return formato::formatarData(*serial, padrao, r);
}

bool IsNumeric(const Valor& valor, const Regional& r) {
    switch (valor.tipo()) {
        case TipoValor::Nulo:
        case TipoValor::Data:
            return false;
        case TipoValor::Texto: {
            const std::optional<double> n = LerNumero(valor.texto(r), r);
            return n && std::isfinite(*n);
        }
        default:
            return true;
    }
}

bool IsDate(const Valor& valor, const Regional& r) {
    if (valor.tipo() == TipoValor::Data) return true;
    return valor.tipo() == TipoValor::Texto && LerData(valor.texto(r), r).has_value();
}

double Val(std::string_view s) {
    // Blanks, tabs and line breaks are skipped wherever they are.
    std::string plano;
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') plano += c;
    }
    size_t pos = 0;
    bool negativo = false;
    if (pos < plano.size() && (plano[pos] == '+' || plano[pos] == '-'))
        negativo = plano[pos++] == '-';
    const size_t inicio = pos;
    const auto digitos = [&] {
        while (pos < plano.size() && plano[pos] >= '0' && plano[pos] <= '9') ++pos;
    };
    digitos();
    if (pos < plano.size() && plano[pos] == '.') {
        ++pos;
        digitos();
    }
    size_t fim = pos;
    if (pos < plano.size() &&
        (plano[pos] == 'E' || plano[pos] == 'e' || plano[pos] == 'D' || plano[pos] == 'd')) {
        plano[pos] = 'E';
        size_t p = pos + 1;
        if (p < plano.size() && (plano[p] == '+' || plano[p] == '-')) ++p;
        const size_t inicioExpoente = p;
        while (p < plano.size() && plano[p] >= '0' && plano[p] <= '9') ++p;
        if (p > inicioExpoente) fim = p;
    }
    Regional ponto;
    ponto.separadorDecimal = ".";
    ponto.separadorMilhar.clear();
    const std::optional<double> n =
        LerNumero(std::string_view(plano).substr(inicio, fim - inicio), ponto);
    if (!n) return 0;  // no digits at all: "", "abc", "-", "."
    if (!std::isfinite(*n)) throw ErroDeExecucao(erros::Overflow, "Val");
    return negativo ? -*n : *n;
}

}  // namespace base
