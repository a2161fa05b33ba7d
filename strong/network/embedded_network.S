/* The default network file, strong/network/default.rknn, as read-only data:
   the build passes its path as ROOKERY_DEFAULT_NETWORK. */
    .section .rodata
    .balign 64
    .globl rookery_embedded_network
    .globl rookery_embedded_network_end
rookery_embedded_network:
    .incbin ROOKERY_DEFAULT_NETWORK
rookery_embedded_network_end:
    .byte 0
    .section .note.GNU-stack,"",@progbits
