/* A library loaded at run time with a thread-local variable of its own, for
   LeakCheckTest.cpp: each thread that touches the variable gets its own block
   for it, allocated with malloc by the dynamic linker at the first touch. */

__thread void *threadLocalSlot;

void **threadLocalSlotAddress(void)
{
    return &threadLocalSlot;
}
