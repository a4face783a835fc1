#pragma once
// A real HTTP analytics collector on the loopback interface, for the SDK's tests. It records every
// batch it receives and answers as told: a status code, a delay, or a broken (truncated) answer.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

struct ReceivedEvent {
    std::string id;
    std::string name;
    nlohmann::ordered_json params;
};

class Collector {
public:
    enum class Answer { Ok, ServerError, Truncated, Slow };

    /// Listens on 127.0.0.1; port 0 picks a free one.
    explicit Collector(int port = 0) {
        server_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) {
            thread_ = std::thread([this] { server_.listen_after_bind(); });
            WaitFor([this] { return server_.is_running(); }); // a stop before listening would be lost
        }
    }
    ~Collector() { Stop(); }

    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    int Port() const { return port_; }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }

    /// How the next requests are answered; `count` of them, then Ok again (count < 0: all).
    void AnswerNext(Answer answer, int count = -1) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
        answerCount_ = count;
    }

    /// Every event received, duplicates included, in arrival order.
    std::vector<ReceivedEvent> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> Bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

    /// Polls until `done` holds or the time runs out.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            ++requests_;
            bodies_.push_back(req.body);
            auto batch = nlohmann::ordered_json::parse(req.body, nullptr, false);
            if (!batch.is_discarded() && batch.contains("events"))
                for (const auto& e : batch["events"])
                    events_.push_back(
                        {e.value("id", ""), e.value("name", ""), e.value("params", nlohmann::ordered_json())});
            answer = answer_;
            if (answerCount_ > 0 && --answerCount_ == 0) answer_ = Answer::Ok;
        }
        switch (answer) {
        case Answer::Ok: res.set_content("{}", "application/json"); break;
        case Answer::ServerError: res.status = 503; break;
        case Answer::Slow: // received, but the answer comes after the client stopped waiting
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("{}", "application/json");
            break;
        case Answer::Truncated: // a 200 whose promised body never comes
            res.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    Answer answer_ = Answer::Ok;
    int answerCount_ = -1;
    int requests_ = 0;
    std::vector<ReceivedEvent> events_;
    std::vector<std::string> bodies_;
};

} // namespace engine::test
