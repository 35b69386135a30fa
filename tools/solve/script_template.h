// An input script with holes: numbers written as ranges, {a..b} or
// {a..b/step}, optionally named, {name=a..b}, so that one name used twice
// takes one value. Filling every hole gives a script for vanto_sim.
#pragma once

#include <string>
#include <vector>

struct TTemplateParameter {
    std::string name;  // "p1", "p2", ... for unnamed holes
    std::vector<int> values;
};

class TScriptTemplate {
public:
    // False with a message naming the line on a malformed hole.
    bool Parse(const std::string& text, std::string& error);

    const std::vector<TTemplateParameter>& Parameters() const { return parameters_; }
    // Every combination of values; the first parameter varies slowest.
    size_t CombinationCount() const;
    // `choice` holds one index into each parameter's values.
    std::string Fill(const std::vector<size_t>& choice) const;

private:
    // The text between holes, and after each piece the parameter filling the
    // hole that follows it (-1 after the last piece).
    std::vector<std::string> pieces_;
    std::vector<int> holes_;
    std::vector<TTemplateParameter> parameters_;
};
