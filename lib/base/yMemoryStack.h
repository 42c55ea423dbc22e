// A downward-growing stack of 32-bit words for per-call scratch frames.
// Take frames through yStackFrame so that every return path gives them back.
#pragma once

#include <cstdint>

class yMemoryStack {
public:
    virtual void Done();
    virtual ~yMemoryStack() = default;

    bool Create(uint32_t bytes);
    void Overflow();

    // Takes a frame of `bytes` bytes; null (and the overflow text) when it
    // does not fit. The size is 64-bit so that sizes computed from counts
    // read from files cannot wrap into an undersized frame.
    void* Take(uint64_t bytes);
    // Gives back the newest frame.
    void GiveBack() { top = int32_t(buffer[top]); }

    int32_t Top() const { return top; }
    int32_t WordCount() const { return wordCount; }

private:
    uint32_t* buffer = nullptr;
    int32_t top = 0;
    int32_t wordCount = 0;
};

// A frame held for one scope.
//     yStackFrame frame(stack, count * 12);
//     if (!frame) return false;
//     auto* points = frame.As<float>();
class yStackFrame {
public:
    yStackFrame(yMemoryStack* stack, uint64_t bytes) : stack(stack), data(stack->Take(bytes)) {}
    ~yStackFrame()
    {
        if (data)
            stack->GiveBack();
    }
    yStackFrame(const yStackFrame&) = delete;
    yStackFrame& operator=(const yStackFrame&) = delete;

    explicit operator bool() const { return data != nullptr; }
    void* Data() const { return data; }
    template <class T>
    T* As() const
    {
        return static_cast<T*>(data);
    }

private:
    yMemoryStack* stack;
    void* data;
};
