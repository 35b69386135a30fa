// A PostgreSQL database of a test's own on the cluster the test command
// started (VANTO_TEST_POSTGRES, its connection string): made empty for the
// test and dropped after it. Without that variable there is none, and the
// tests that need one skip.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <string>

#include <pqxx/pqxx>

class TScratchDatabase {
public:
    TScratchDatabase() {
        const char* cluster = std::getenv("VANTO_TEST_POSTGRES");
        if (!cluster || !*cluster) return;
        cluster_ = cluster;
        std::random_device random;
        name_ = "vanto_test_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000);
        pqxx::connection connection(cluster_);
        pqxx::nontransaction work(connection);
        work.exec("CREATE DATABASE " + work.quote_name(name_));
    }
    ~TScratchDatabase() {
        if (name_.empty()) return;
        try {
            pqxx::connection connection(cluster_);
            pqxx::nontransaction work(connection);
            work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name_) + " WITH (FORCE)");
        } catch (const std::exception&) {
            // The cluster is gone with its folder at the end of the run anyway.
        }
    }
    TScratchDatabase(const TScratchDatabase&) = delete;
    TScratchDatabase& operator=(const TScratchDatabase&) = delete;

    bool Available() const { return !name_.empty(); }
    // The database's connection string: the cluster's with its name (libpq
    // takes the last of a key given twice).
    std::string Connection() const { return cluster_ + " dbname=" + name_; }

private:
    std::string cluster_;
    std::string name_;
};
