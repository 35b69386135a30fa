/*
 * Splits a script text at its holes and puts chosen numbers back in. Parse must come first: it
 * stores the plain text pieces, the parameter behind each hole and the values each parameter may
 * take. CombinationCount and Fill then work from these, and holes of the same name share one
 * parameter.
 */
#include "tools/solve/script_template.h"

#include <algorithm>
#include <regex>

bool TScriptTemplate::Parse(const std::string& text, std::string& error) {
    pieces_.clear();
    holes_.clear();
    parameters_.clear();
    static const std::regex kHole(R"(\{(?:([A-Za-z_]\w*)=)?(-?\d+)\.\.(-?\d+)(?:/(\d+))?\})");
    size_t from = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), kHole), end; it != end; ++it) {
        const std::smatch& hole = *it;
        const size_t at = static_cast<size_t>(hole.position(0));
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
        const int low = std::stoi(hole[2]);
        const int high = std::stoi(hole[3]);
        const int step = hole[4].matched ? std::stoi(hole[4]) : 1;
        if (high < low || step < 1) {
            error = "line " + std::to_string(line) + ": " + hole.str(0) + " is an empty range";
            return false;
        }
        std::vector<int> values;
        // The upper end is included only when a step lands on it: {10..20/4} gives 10, 14 and 18.
        for (int v = low; v <= high; v += step) values.push_back(v);
        // Named parameters count too, so an unnamed hole after {a=1..3} becomes "p2".
        const std::string name = hole[1].matched ? hole[1].str() : "p" + std::to_string(parameters_.size() + 1);

        int index = -1;
        for (size_t i = 0; i < parameters_.size(); ++i) {
            if (parameters_[i].name == name) index = static_cast<int>(i);
        }
        // Repeated names are compared by their values, so {t=1..3/2} and {t=1..4/2} agree: both
        // give 1 and 3.
        if (index < 0) {
            parameters_.push_back({name, values});
            index = static_cast<int>(parameters_.size()) - 1;
        } else if (parameters_[static_cast<size_t>(index)].values != values) {
            error = "line " + std::to_string(line) + ": " + name + " is given two different ranges";
            return false;
        }
        pieces_.push_back(text.substr(from, at - from));
        holes_.push_back(index);
        from = at + static_cast<size_t>(hole.length(0));
    }
    pieces_.push_back(text.substr(from));
    // Keeps holes_ as long as pieces_, so that Fill can walk both with one index.
    holes_.push_back(-1);
    return true;
}

size_t TScriptTemplate::CombinationCount() const {
    // Without holes the product stays 1: the text itself.
    size_t count = 1;
    for (const TTemplateParameter& p : parameters_) count *= p.values.size();
    return count;
}

std::string TScriptTemplate::Fill(const std::vector<size_t>& choice) const {
    std::string text;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        text += pieces_[i];
        if (holes_[i] >= 0) {
            const TTemplateParameter& p = parameters_[static_cast<size_t>(holes_[i])];
            text += std::to_string(p.values[choice[static_cast<size_t>(holes_[i])]]);
        }
    }
    return text;
}
