#pragma once
// A fresh working folder with Config/Export inside, entered for the test and removed after,
// as the simulator's working directory is for the module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class WorkingFolder {
public:
    WorkingFolder() {
        char pattern[] = "/tmp/tormikade-test-XXXXXX";
        Path = mkdtemp(pattern);
        std::system(("mkdir -p '" + Path + "/Config/Export'").c_str());
        char here[4096];
        Previous = getcwd(here, sizeof here);
        EXPECT_EQ(chdir(Path.c_str()), 0);
    }
    ~WorkingFolder() {
        EXPECT_EQ(chdir(Previous.c_str()), 0);
        std::system(("rm -rf '" + Path + "'").c_str());
    }
    std::string Export(const std::string& name) const { return Path + "/Config/Export/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Export(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Export(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The log's lines after its two header lines, each as "category message".
    std::vector<std::string> LogMessages() const { return MessagesOf(Read("Brasselin.log")); }
    // The same of a log's text.
    static std::vector<std::string> MessagesOf(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        int number = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (number++ >= 2) {
                const size_t close = line.find("]   ");
                const std::string category = line.substr(0, 8);
                lines.push_back(category.substr(category.find_first_not_of(' ')) + " " +
                                (close == std::string::npos ? line : line.substr(close + 4)));
            }
            start = end + 2;
        }
        return lines;
    }

    std::string Path;
    std::string Previous;
};
