// Intrusive doubly linked lists. The element type T derives from yNode<T>
// (its first base), so the links sit at the start of each element. Elements
// are owned by whoever created them, never by the list.
#pragma once

template <class T>
struct yNode {
    T* next = nullptr;
    T* prev = nullptr;
};

template <class T>
struct yList {
    T* first = nullptr;
    T* last = nullptr;

    bool IsEmpty() const { return first == nullptr; }

    void Append(T* e)
    {
        if (!e)
            return;
        e->next = nullptr;
        e->prev = last;
        if (last)
            last->next = e;
        else
            first = e;
        last = e;
    }

    void Prepend(T* e)
    {
        if (!e)
            return;
        e->prev = nullptr;
        e->next = first;
        if (first)
            first->prev = e;
        else
            last = e;
        first = e;
    }

    // Does not check that e belongs to this list.
    void Remove(T* e)
    {
        if (!e)
            return;
        if (e->prev)
            e->prev->next = e->next;
        else if (first == e)
            first = e->next;
        if (e->next)
            e->next->prev = e->prev;
        else if (last == e)
            last = e->prev;
        e->next = e->prev = nullptr;
    }

    void InsertBefore(T* e, T* ref)
    {
        if (!e)
            return;
        if (!ref) {
            Prepend(e);
            return;
        }
        e->next = ref;
        e->prev = ref->prev;
        ref->prev = e;
        if (e->prev)
            e->prev->next = e;
        else
            first = e;
    }

    void InsertAfter(T* e, T* ref)
    {
        if (!e)
            return;
        if (!ref) {
            Append(e);
            return;
        }
        e->prev = ref;
        e->next = ref->next;
        ref->next = e;
        if (e->next)
            e->next->prev = e;
        else
            last = e;
    }
};
