// FormatoNumero: numbers laid out by the runtime's digit patterns ("00", "0.00", "#,##0.00").
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/FormatoPartes.h"

namespace base::formato {

namespace {

bool eMarcador(char c) {
    return c == '0' || c == '#';
}

// The whole and decimal digits of `absoluto` (>= 0) rounded half up to `casas` decimals,
// working on its 15 significant digits as the runtime does (so 1,005 rounds to 1,01).
// The whole part has no leading zeros ("" for zero); the decimals are exactly `casas` long.
struct Digitos {
    std::string inteiros;
    std::string decimais;
};

Digitos digitosDe(double absoluto, int casas) {
    std::string significativos;
    int expoente = 0;  // decimal place of the first significant digit: 10^expoente
    if (absoluto != 0) {
        char buffer[64];
        const auto fim = std::to_chars(buffer, buffer + sizeof buffer, absoluto,
                                       std::chars_format::scientific, 14)
                             .ptr;
        const std::string_view texto(buffer, static_cast<size_t>(fim - buffer));
        const size_t e = texto.find('e');
        for (char c : texto.substr(0, e)) {
            if (c != '.') significativos += c;
        }
        expoente = std::atoi(std::string(texto.substr(e + 1)).c_str());
    }
    // Digits from 10^expoente down to 10^-casas, padded with zeros.
    const int quantos = expoente + 1 + casas;
    std::string todos;
    if (quantos > 0) {
        todos = significativos.substr(0, static_cast<size_t>(std::min<int>(quantos, 15)));
        todos.resize(static_cast<size_t>(quantos), '0');
        if (quantos < static_cast<int>(significativos.size()) &&
            significativos[static_cast<size_t>(quantos)] >= '5') {
            int i = quantos - 1;
            for (; i >= 0 && todos[static_cast<size_t>(i)] == '9'; --i) {
                todos[static_cast<size_t>(i)] = '0';
            }
            if (i >= 0) {
                ++todos[static_cast<size_t>(i)];
            } else {
                todos.insert(todos.begin(), '1');
            }
        }
    } else if (quantos == 0 && !significativos.empty() && significativos[0] >= '5') {
        todos = "1";  // 0,6 at no decimals is 1
    }
    if (todos.size() < static_cast<size_t>(casas)) {
        todos.insert(0, static_cast<size_t>(casas) - todos.size(), '0');
    }
    Digitos d;
    d.decimais = todos.substr(todos.size() - static_cast<size_t>(casas));
    d.inteiros = todos.substr(0, todos.size() - static_cast<size_t>(casas));
    const size_t primeiro = d.inteiros.find_first_not_of('0');
    d.inteiros = primeiro == std::string::npos ? "" : d.inteiros.substr(primeiro);
    return d;
}

}  // namespace

NumeroFormatado formatarNumero(double numero, std::string_view padrao, const Regional& r) {
    const size_t ponto = padrao.find('.');
    const std::string_view padraoInteiro = padrao.substr(0, ponto);
    const std::string_view padraoDecimal =
        ponto == std::string_view::npos ? std::string_view() : padrao.substr(ponto + 1);

    int casas = 0;
    int casasMinimas = 0;
    for (char c : padraoDecimal) {
        if (!eMarcador(c)) continue;
        ++casas;
        if (c == '0') casasMinimas = casas;
    }
    size_t minimoInteiros = 0;
    bool agrupar = false;
    const size_t primeiroZero = padraoInteiro.find('0');
    for (size_t i = 0; i < padraoInteiro.size(); ++i) {
        if (eMarcador(padraoInteiro[i]) && primeiroZero != std::string_view::npos &&
            i >= primeiroZero) {
            ++minimoInteiros;
        }
        if (padraoInteiro[i] == ',' && i > 0 &&
            padraoInteiro.find_first_of("0#", i) != std::string_view::npos &&
            padraoInteiro.substr(0, i).find_first_of("0#") != std::string_view::npos) {
            agrupar = true;
        }
    }

    const Digitos d = digitosDe(std::fabs(numero), casas);
    std::string inteiros = d.inteiros;
    if (inteiros.size() < minimoInteiros) {
        inteiros.insert(0, minimoInteiros - inteiros.size(), '0');
    }
    // One piece per whole digit, carrying the thousands separator that precedes it.
    std::vector<std::string> pecas;
    for (size_t i = 0; i < inteiros.size(); ++i) {
        const size_t daDireita = inteiros.size() - i;
        std::string peca;
        if (agrupar && i > 0 && daDireita % 3 == 0) peca = r.separadorMilhar;
        pecas.push_back(peca + inteiros[i]);
    }

    // Whole part, filled from the right; the leftmost placeholder takes every digit left over.
    const size_t primeiroMarcador = padraoInteiro.find_first_of("0#");
    std::vector<std::string> saidaInteira;
    for (size_t i = padraoInteiro.size(); i-- > 0;) {
        const char c = padraoInteiro[i];
        if (eMarcador(c)) {
            do {
                if (pecas.empty()) break;
                saidaInteira.push_back(pecas.back());
                pecas.pop_back();
            } while (i == primeiroMarcador);
        } else if (c != ',') {
            saidaInteira.emplace_back(1, c);
        }
    }
    std::string corpo;
    for (auto it = saidaInteira.rbegin(); it != saidaInteira.rend(); ++it) corpo += *it;
    for (const std::string& resto : pecas) corpo += resto;  // a pattern with no placeholder

    if (ponto != std::string_view::npos) {
        corpo += r.separadorDecimal;
        const size_t ultimaSignificativa = d.decimais.find_last_not_of('0');
        const int significativas = ultimaSignificativa == std::string::npos
                                       ? 0
                                       : static_cast<int>(ultimaSignificativa) + 1;
        int k = 0;
        for (char c : padraoDecimal) {
            if (!eMarcador(c)) {
                corpo += c;
                continue;
            }
            if (k < casasMinimas || k < significativas) corpo += d.decimais[static_cast<size_t>(k)];
            ++k;
        }
    }
    const bool zero = d.inteiros.empty() && d.decimais.find_first_not_of('0') == std::string::npos;
    return {numero < 0 && !zero, corpo};
}

}  // namespace base::formato
